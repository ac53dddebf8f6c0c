; quom: -quiet -Fbin
; Sections are written by ascending origin whatever their order in the
; source, with zero bytes in the gaps; spaces repeat their fill pattern and
; alignment pads with zeros.
        org 0x0110
        db 0xc1,0xc2
        org 0x0100
        db 0xa1
        dsw 2,0x1234        ; 34 12 34 12
        align 2             ; 0x0105 -> 0x0108: three zero bytes
        db 0xb1
        ds 2                ; zero fill
        db 0xb2             ; at 0x010b; then a gap up to 0x0110
