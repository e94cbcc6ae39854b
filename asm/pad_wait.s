; A title screen waiting for a button. The main loop strobes the pads, reads
; eight bits of each into work RAM and starts again until either differs
; from the last value seen, as many games' title screens do; the frame
; handler shows the number of changes seen in the backdrop colour.

.include "registers.inc"

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $00, $00
    .res 8, 0

.segment "ZEROPAGE"
pad1:    .res 1
pad2:    .res 1
last1:   .res 1
last2:   .res 1
changes: .res 1

.segment "CODE"
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    sta PPUCTRL
    sta PPUMASK
    sta changes
vwait1:
    bit PPUSTATUS
    bpl vwait1
vwait2:
    bit PPUSTATUS
    bpl vwait2
    ; The title: a band of tile 1 across rows 12 to 15, the rest tile 0.
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #0
    ldx #4              ; four pages of name table and attributes
fill:
    lda #0
    cpx #3
    bne plain
    cpy #$80
    bcc plain
    lda #1              ; rows 12-15 are $2180-$21FF
plain:
    sta PPUDATA
    iny
    bne fill
    dex
    bne fill
    lda #$3F
    sta PPUADDR
    lda #$01
    sta PPUADDR
    lda #$30            ; white band on the backdrop
    sta PPUDATA
    lda #$80            ; NMI on, background shown
    sta PPUCTRL
    lda #$0A
    sta PPUMASK

wait:
    lda #1
    sta $4016
    lda #0
    sta $4016
    ldx #8
read:
    lda $4016
    lsr a
    rol pad1
    lda $4017
    lsr a
    rol pad2
    dex
    bne read
    lda pad1
    cmp last1
    bne changed
    lda pad2
    cmp last2
    beq wait
changed:
    inc changes
    lda pad1
    sta last1
    lda pad2
    sta last2
    jmp wait

nmi:
    pha
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda changes
    and #$0F
    ora #$10
    sta PPUDATA
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$80
    sta PPUCTRL
    pla
    rti

irq:
    rti

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    .res 16, 0
    .byte $FF, $81, $BD, $A5, $A5, $BD, $81, $FF, 0, 0, 0, 0, 0, 0, 0, 0
