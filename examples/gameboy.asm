; options: -gbz80
; Game Boy: waits for the vertical blank through the LY register, clears the
; first tile of video memory with ld (hl+),a, copies a byte to high RAM with
; ld ($ff00+c),a and reads it back with ldh a,(c).
ly      equ     0FF44h          ; the line being drawn, 0-153
vram    equ     8000h
hram    equ     80h             ; high RAM starts at $FF80

        org     150h
start:  ldh     a,(ly)          ; ldh takes the address with its page
        cp      144             ; lines 144-153 are the vertical blank
        jr      c,start
        ld      hl,vram
        xor     a
        ld      b,16            ; one tile: 16 bytes
clear:  ld      (hl+),a
        dec     b
        jr      nz,clear
        ld      c,hram
        ld      a,42
        ld      ($ff00+c),a
        ldh     a,(c)
        srl     a               ; 21
        ld      hl,sp+2         ; hl = sp + 2, for an offset into the stack
        stop                    ; 10 00: the CPU skips the byte after 10
        jr      start
