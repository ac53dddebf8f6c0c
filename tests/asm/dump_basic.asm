; quom: -quiet
; The default test module: sections with every atom, then the symbols.
        extern ext
n       equ 5
        org 100h
start:  db 1,2
        ds 3,0ffh
        align 2
        dw start
        assert n == 5
        section code
        ld hl,ext
        db "A"
