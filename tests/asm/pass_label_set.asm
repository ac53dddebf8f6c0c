; A label that "set" redefines afterwards becomes that equate; the passes
; leave its label atom alone instead of failing.
        section code
x:      nop
x       set     5
        db      x
