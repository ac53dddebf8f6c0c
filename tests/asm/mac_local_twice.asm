; quom: -quiet
; A local label of a macro body expanded twice in one scope: the second
; expansion's jump would reach the first one, and the warning says so and
; suggests \@. A new scope between the expansions, or \@ in the name, keeps
; them apart; outside a macro a redefined local label keeps its warning.
delay   macro
.loop   djnz .loop
        endm
delay2  macro
.l\@    djnz .l\@
        endm
first:  delay
        delay
second: delay
        delay2
        delay2
.x      nop
.x      nop
