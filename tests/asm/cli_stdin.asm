; quom: -quiet -Fbin -o - -
; "-" reads the source from standard input and "-o -" writes the output to
; standard output; messages name the source "<stdin>", include files are
; found from the current directory.
        include "inc_part.inc"
        ld a,1
x       equ 1
x:      nop
