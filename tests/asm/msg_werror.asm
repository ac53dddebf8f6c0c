; quom: -quiet -Fbin -Werror -nowarn=1007 -M {aux}
; -Werror: a warning counts as an error, the run fails and writes nothing;
; a warning switched off with -nowarn stays silent; no dependency file either.
x       equ 1
x:      nop
        even junk
