; options:
; ZX Spectrum (Z80): sets the border, opens the upper screen through the ROM
; and prints a message with rst 10h. Load it at 32768 and RANDOMIZE USR 32768.
chan_open equ   1601h           ; ROM: open the channel in a
border  equ     0FEh            ; ULA port; bits 0-2 the border colour

        org     8000h
start:  ld      a,1             ; blue border
        out     (border),a
        ld      a,2             ; channel 2: the upper screen
        call    chan_open
        ld      hl,message
next:   ld      a,(hl)
        or      a
        ret     z               ; back to BASIC at the end of the text
        rst     10h             ; ROM: print the character in a
        inc     hl
        jr      next

message:
        db      "Hello, Spectrum!", 13, 0
