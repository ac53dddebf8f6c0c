; quom: -quiet -Fbin -msgformat=gnu
; Messages in the form editors follow: FILE:LINE of the line as written (a
; macro body in the file that defines it), the call chain as notes, and
; messages without a line after the program's name.
        include "msg_gnu.inc"
start:  outer 300
        rept 2
        db 256
        endr
x       equ 1
x:      nop
        call nowhere
