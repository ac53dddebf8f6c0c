; quom: -quiet -nowarn=2027 -nowarn=67
; The range warnings are switched off like any other; the bytes are the same.
        org 0FFFEh
        ld hl,12345h
        dw 70000
