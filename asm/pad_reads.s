; Strobes the controller port once and keeps bit 0 of ten $4016 reads at
; $20-$29: a connected pad with no button held gives eight 0s, then 1s.

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00
    .res 8, 0

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #1
    sta $4016
    lda #0
    sta $4016
    ldx #0
read:
    lda $4016
    and #1
    sta $20,x
    inx
    cpx #10
    bne read
done:
    jmp done

nmi:
irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq
