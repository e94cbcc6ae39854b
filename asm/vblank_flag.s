; Reads the picture unit's status the ways a game waits for a frame, and
; leaves what it saw in RAM for the headless test:
;   $10  the read that found vertical blank
;   $11  the read right after it
;   $12  a read early in the next frame (about line 12)
;   $13  frames counted by a `lda $2002 / bpl` wait loop since then

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00
    .res 8, 0

first  = $10
second = $11
early  = $12
count  = $13

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta $2000
    sta $2001
    sta count
wait:
    lda $2002
    bpl wait
    sta first
    lda $2002
    sta second
    ; About 3800 cycles: the next frame has begun and is some lines in.
    ldy #3
    ldx #0
delay:
    dex
    bne delay
    dey
    bne delay
    lda $2002
    sta early
frames:
    lda $2002
    bpl frames
    inc count
    jmp frames

nmi:
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
