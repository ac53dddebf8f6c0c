; quom: -quiet -L {lst}
; Each byte is listed once, under the line that produced it: a repeated line
; is read again with the same source and line number, but each reading is a
; listing line of its own.
        rept 4
        nop
        endr
        ld a,3
