; quom: -quiet -Ftap
; Two blocks: a CODE header named after the output file ("out", padded to
; ten characters) with the lowest address as its start, and the data block
; holding both sections with the zero gap between them.
        org 0x8008
        db "hi"
        org 0x8000
start:  ld hl,0x8008
        ret
