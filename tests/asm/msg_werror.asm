; quom: -quiet -Fbin -Werror -nowarn=1007
; -Werror: a warning counts as an error, the run fails and writes nothing;
; a warning switched off with -nowarn stays silent.
x       equ 1
x:      nop
        even junk
