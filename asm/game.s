; A small game-like program, the shape most games have, for benchmarks and
; the frame-identity check. Mapper 0, vertical mirroring.
;
; - A title screen ("KORVANTA", "PRESS START") that waits for Start on pad 1,
;   or starts by itself after 120 frames.
; - A play field scrolling right one pixel per frame over both name tables;
;   each time eight pixels have passed, the NMI writes the next column of
;   tiles (30 writes down a column) just off the right edge.
; - A dozen sprites: the player, moved by the pad, and eleven enemies in waves.
; - Music: a melody on pulse 1 and a bass line on the triangle, stepped by
;   the NMI; pulse 2 beeps when A is pressed.
; - The main loop does the game's work once per frame and then waits for the
;   NMI by polling a RAM counter, as most games do.

.include "tiles.inc"
.include "registers.inc"

PAD1 = $4016

CTRL_NMI   = $80              ; NMI on, 8x8 sprites, pattern table 0 for all
CTRL_DOWN  = $84              ; the same with the address moving down a column
MASK_SHOW  = $1E
TITLE_WAIT = 120              ; frames before the title starts play by itself
ENEMIES    = 11

BUTTON_A     = $80
BUTTON_START = $10
BUTTON_UP    = $08
BUTTON_DOWN  = $04
BUTTON_LEFT  = $02
BUTTON_RIGHT = $01

TILE_BLANK = $00
TILE_BRICK = $01
TILE_STAR  = $02
TILE_HILL  = $03
TILE_BALL  = $04
TILE_SHIP  = $05
TILE_A     = $10              ; letters $10-$19: A E K N O P R S T V

.segment "HEADER"
    .byte "NES", $1A, 2, 1, $01, $00
    .res 8, 0

.segment "ZEROPAGE"
nmi_count:   .res 1           ; counted up by every NMI
pad:         .res 1
pad_old:     .res 1
playing:     .res 1           ; 0 title, 1 play field
title_timer: .res 1
scroll_x:    .res 1
scroll_nt:   .res 1
column:      .res 1           ; the next name-table column to write (0-63)
column_due:  .res 1           ; set by the main loop, written by the NMI
seed:        .res 1
music_pos:   .res 1
music_wait:  .res 1
beep:        .res 1
player_x:    .res 1
player_y:    .res 1
index:       .res 1
column_buf:  .res 30

oam   = $0200
pos_x = $0300
pos_y = $0310

.segment "CODE"

reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    stx DMCFREQ
    lda #$40
    sta APUFRAME
    bit PPUSTATUS
@vblank1:
    bit PPUSTATUS
    bpl @vblank1
    txa
@clear:
    sta $0000,x
    sta $0100,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear
    jsr hide_sprites
@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    lda #$0F                  ; pulse 1, pulse 2, triangle, noise on
    sta $4015
    lda #$2B
    sta seed
    jsr load_palettes
    jsr draw_title
    jsr screen_on

main_loop:
    lda playing
    bne @play
    jsr title_frame
    jmp @wait
@play:
    jsr play_frame
@wait:
    lda nmi_count
@poll:
    cmp nmi_count
    beq @poll
    jmp main_loop

; The title: Start (or the timer) builds the play field with the picture off.
title_frame:
    inc title_timer
    lda title_timer
    cmp #TITLE_WAIT
    beq @start
    lda pad
    and #BUTTON_START
    bne @start
    rts
@start:
    lda nmi_count
@sync:
    cmp nmi_count
    beq @sync
    lda #0
    sta PPUMASK
    sta PPUCTRL
    jsr draw_field
    lda #120
    sta player_y
    lda #40
    sta player_x
    ldx #ENEMIES - 1
@place:
    txa
    asl a
    asl a
    asl a
    asl a
    adc #64
    sta pos_x,x
    txa
    asl a
    asl a
    asl a
    adc #40
    sta pos_y,x
    dex
    bpl @place
    lda #1
    sta playing
    jmp screen_on

; One frame of play: the pad moves the player, the enemies drift left in
; waves, the scroll advances and a column falls due every eight pixels.
play_frame:
    lda pad
    and #BUTTON_RIGHT
    beq :+
    inc player_x
:   lda pad
    and #BUTTON_LEFT
    beq :+
    dec player_x
:   lda pad
    and #BUTTON_DOWN
    beq :+
    inc player_y
:   lda pad
    and #BUTTON_UP
    beq :+
    dec player_y
:   lda pad
    eor pad_old
    and pad
    and #BUTTON_A
    beq :+
    lda #8
    sta beep
:
    inc scroll_x
    bne :+
    lda scroll_nt
    eor #1
    sta scroll_nt
:   lda scroll_x
    and #7
    bne :+
    jsr make_column
:
    lda player_y
    sta oam + 0
    lda #TILE_SHIP
    sta oam + 1
    lda #$00
    sta oam + 2
    lda player_x
    sta oam + 3

    ldx #0
    ldy #4
@enemy:
    dec pos_x,x
    lda nmi_count
    asl a
    adc pos_x,x
    and #63
    stx index
    tax
    lda wave,x
    ldx index
    clc
    adc pos_y,x
    sta oam + 0,y
    lda #TILE_BALL
    sta oam + 1,y
    txa
    and #3
    sta oam + 2,y
    lda pos_x,x
    sta oam + 3,y
    iny
    iny
    iny
    iny
    inx
    cpx #ENEMIES
    bne @enemy
    rts

; The next column into column_buf: sky with random stars, hills above a
; brick floor.
make_column:
    ldy #0
@row:
    lda #TILE_BLANK
    cpy #24
    bcs @floor
    cpy #20
    bcc @sky
    lda #TILE_HILL
    bne @store
@floor:
    lda #TILE_BRICK
    bne @store
@sky:
    jsr random
    and #15
    bne @blank
    lda #TILE_STAR
    bne @store
@blank:
    lda #TILE_BLANK
@store:
    sta column_buf,y
    iny
    cpy #30
    bne @row
    lda #1
    sta column_due
    rts

random:
    lda seed
    asl a
    bcc :+
    eor #$1D
:   sta seed
    rts

; The NMI: sprites, the due column, the scroll, the pad and the music; then
; the counter the main loop polls.
nmi:
    pha
    txa
    pha
    tya
    pha
    lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA

    lda column_due
    beq @scroll
    lda #CTRL_DOWN
    sta PPUCTRL
    lda column
    and #32
    lsr a
    lsr a
    lsr a
    ora #$20
    sta PPUADDR
    lda column
    and #31
    sta PPUADDR
    ldx #0
@cell:
    lda column_buf,x
    sta PPUDATA
    inx
    cpx #30
    bne @cell
    inc column
    lda column
    and #63
    sta column
    lda #0
    sta column_due

@scroll:
    lda scroll_nt
    ora #CTRL_NMI
    sta PPUCTRL
    lda scroll_x
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL

    jsr read_pad
    jsr music
    inc nmi_count
    pla
    tay
    pla
    tax
    pla
irq:
    rti

read_pad:
    lda pad
    sta pad_old
    lda #1
    sta PAD1
    lda #0
    sta PAD1
    ldx #8
@bit:
    lda PAD1
    lsr a
    rol pad
    dex
    bne @bit
    rts

; One melody note every 8 frames, the bass every other note; a beep on
; pulse 2 counts down.
music:
    lda beep
    beq @melody
    dec beep
    lda #$9F
    sta $4004
    lda #$40
    sta $4006
    lda #$08
    sta $4007
@melody:
    dec music_wait
    bpl @done
    lda #7
    sta music_wait
    ldx music_pos
    lda #$97
    sta $4000
    lda melody,x
    sta $4002
    lda #$08
    sta $4003
    txa
    and #1
    bne @next
    lda #$C0
    sta $4008
    lda bass,x
    sta $400A
    lda #$09
    sta $400B
@next:
    inx
    txa
    and #15
    sta music_pos
@done:
    rts

hide_sprites:
    ldx #0
    lda #$FF
@hide:
    sta oam,x
    inx
    bne @hide
    rts

screen_on:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #CTRL_NMI
    sta PPUCTRL
    lda #MASK_SHOW
    sta PPUMASK
    rts

load_palettes:
    bit PPUSTATUS
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@copy:
    lda palettes,x
    sta PPUDATA
    inx
    cpx #32
    bne @copy
    rts

; Clears the name table at $2000 (X = $20) or $2400 (X = $24), attributes too.
clear_table:
    bit PPUSTATUS
    stx PPUADDR
    lda #0
    sta PPUADDR
    ldy #4
    tax
@fill:
    sta PPUDATA
    inx
    bne @fill
    dey
    bne @fill
    rts

draw_title:
    ldx #$20
    jsr clear_table
    ldx #0
@line:
    lda title_text,x
    beq @done
    sta PPUADDR
    inx
    lda title_text,x
    sta PPUADDR
    inx
@char:
    lda title_text,x
    inx
    cmp #$FF
    beq @line
    sta PPUDATA
    bne @char
@done:
    rts

; Both tables as the columns would be made, with their attributes.
draw_field:
    lda #0
    sta column
@column:
    jsr make_column
    lda #CTRL_DOWN
    sta PPUCTRL
    lda column
    and #32
    lsr a
    lsr a
    lsr a
    ora #$20
    sta PPUADDR
    lda column
    and #31
    sta PPUADDR
    ldx #0
@cell:
    lda column_buf,x
    sta PPUDATA
    inx
    cpx #30
    bne @cell
    inc column
    lda column
    cmp #64
    bne @column
    lda #0
    sta column
    sta column_due
    lda #CTRL_NMI & $7F
    sta PPUCTRL
    ldx #$23
    jsr fill_attributes
    ldx #$27
fill_attributes:
    stx PPUADDR
    lda #$C0
    sta PPUADDR
    ldx #0
@attr:
    lda field_attributes,x
    sta PPUDATA
    inx
    cpx #64
    bne @attr
    rts

palettes:
    .byte $0F, $30, $21, $11,  $0F, $27, $17, $07,  $0F, $2A, $1A, $0A,  $0F, $16, $26, $36
    .byte $0F, $30, $16, $06,  $0F, $38, $28, $18,  $0F, $32, $22, $12,  $0F, $3A, $2A, $1A

; Address, letters (tile numbers), $FF; a zero address byte ends the list.
title_text:
    .byte $21, $4C, $12, $14, $16, $19, $10, $13, $18, $10, $FF                  ; KORVANTA
    .byte $22, $0B, $15, $16, $11, $17, $17, $00, $17, $18, $10, $16, $18, $FF   ; PRESS START
    .byte 0

field_attributes:
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $00, $00
    .byte $55, $55, $55, $55, $55, $55, $55, $55
    .byte $AA, $AA, $AA, $AA, $AA, $AA, $AA, $AA
    .byte $AA, $AA, $AA, $AA, $AA, $AA, $AA, $AA

wave:
    .byte 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10, 10, 10
    .byte 10, 10, 10, 10, 9, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0
    .byte 0, 255, 254, 253, 252, 251, 250, 249, 248, 248, 247, 247, 246, 246, 246, 246
    .byte 246, 246, 246, 246, 247, 247, 248, 248, 249, 250, 251, 252, 253, 254, 255, 0

melody:
    .byte $FD, $D5, $A9, $8E, $A9, $D5, $BD, $9F, $7E, $9F, $BD, $E1, $B3, $8E, $77, $8E
bass:
    .byte $FB, $00, $52, $00, $7C, $00, $A8, $00, $FB, $00, $52, $00, $7C, $00, $A8, $00

.segment "VECTORS"
    .addr nmi, reset, irq

.segment "CHARS"
    ; $00 blank
    TILE "........", "........", "........", "........", "........", "........", "........", "........"
    ; $01 brick
    TILE "22222222", "33323333", "11121111", "11121111", "22222222", "33333332", "11111112", "11111112"
    ; $02 star
    TILE "........", "...3....", "...3....", ".33333..", "...3....", "...3....", "........", "........"
    ; $03 hill
    TILE "...11...", "..1111..", ".112211.", "11222211", "12222221", "22222222", "22222222", "22222222"
    ; $04 ball (enemy)
    TILE "..2222..", ".213112.", "21311112", "21111112", "21111112", "21111112", ".211112.", "..2222.."
    ; $05 ship (player)
    TILE "...3....", "..333...", "..313...", ".33133..", "3331333.", "3333333.", ".2...2..", "........"
    .res 10 * 16, 0
    ; $10-$19 the letters A E K N O P R S T V
    LETTER "..111...", ".11.11..", "11...11.", "11...11.", "1111111.", "11...11.", "11...11."  ; A
    LETTER "1111111.", "11......", "11......", "111111..", "11......", "11......", "1111111."  ; E
    LETTER "11...11.", "11..11..", "11.11...", "1111....", "11.11...", "11..11..", "11...11."  ; K
    LETTER "11...11.", "111..11.", "1111.11.", "11.1111.", "11..111.", "11...11.", "11...11."  ; N
    LETTER ".11111..", "11...11.", "11...11.", "11...11.", "11...11.", "11...11.", ".11111.."  ; O
    LETTER "111111..", "11...11.", "11...11.", "111111..", "11......", "11......", "11......"  ; P
    LETTER "111111..", "11...11.", "11...11.", "111111..", "11.11...", "11..11..", "11...11."  ; R
    LETTER ".11111..", "11...11.", "11......", ".11111..", "......11", "11...11.", ".11111.."  ; S
    LETTER "1111111.", "..111...", "..111...", "..111...", "..111...", "..111...", "..111..."  ; T
    LETTER "11...11.", "11...11.", "11...11.", "11...11.", ".11.11..", "..111...", "...1...."  ; V
