; Counts frames and shows the count in the backdrop: blue for the first 180
; frames (three seconds), red from then on. A snapshot taken while it is blue
; and loaded after it turned red shows blue again for up to three seconds,
; which a front end's state and rewind commands can be checked by from
; outside.

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00
    .res 8, 0

.segment "ZEROPAGE"
frames: .res 2

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #0
    sta $2000
    sta $2001
    sta frames
    sta frames+1
wait1:
    lda $2002
    bpl wait1
wait2:
    lda $2002
    bpl wait2
    lda #$80            ; NMI on; nothing drawn but the backdrop
    sta $2000
loop:
    jmp loop

nmi:
    inc frames
    bne counted
    inc frames+1
counted:
    lda #$3F
    sta $2006
    lda #$00
    sta $2006
    ldx #$16            ; red: three seconds have passed
    lda frames+1
    bne store
    lda frames
    cmp #180
    bcs store
    ldx #$12            ; blue
store:
    stx $2007
    lda #0
    sta $2005
    sta $2005
    rti

irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
