; Equates that still depend on a label become labels after the final pass.
        xref    ext
        section code
        nop
label:  nop
x       equ     label+4
y       equ     x-1
imp     equ     ext+1           ; relocatable, but no label: stays an equate
        org     8000h
fixed:  nop
z       equ     fixed+4         ; an org label plus a constant becomes a label too
        section code
        ld      hl, x
