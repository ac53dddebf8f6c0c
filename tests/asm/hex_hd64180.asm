; quom: -quiet -Fhex -hd64180
; With 24-bit addresses a section at 0x12345 is announced by an extended
; linear address record, and its data records carry the low 16 bits.
        org 0x12345
        db 0x11,0x22,0x33
