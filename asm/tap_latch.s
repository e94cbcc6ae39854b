; Waits for a button like a "Press Start" screen: the backdrop is blue until
; pad 1 has shown any button in one frame, then green for good. The desktop
; program's test taps a key (pressed and released between two frames).

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00
    .res 8, 0

.segment "ZEROPAGE"
seen: .res 1

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #0
    sta $2000
    sta $2001
    sta seen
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
    lda #1
    sta $4016
    lda #0
    sta $4016
    ldx #8
read:
    lda $4016
    and #1
    ora seen
    sta seen
    dex
    bne read
    lda #$3F
    sta $2006
    lda #$00
    sta $2006
    ldx #$12            ; blue: no button yet
    lda seen
    beq store
    ldx #$1A            ; green: a button was seen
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
