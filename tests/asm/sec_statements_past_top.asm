; quom: -quiet -Ftest
; Statements of registers and numbers, from the file and from a macro,
; follow one another up to the top of the address space: the dump shows
; each of them, and the warning names the statement whose bytes cross the
; top (the second line of the macro), once.
twice   macro
        nop
        ld a,1
        ld b,2
        endm
        org 0FFFBh
        xor a
        nop
        twice
        nop
        twice
