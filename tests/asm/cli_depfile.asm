; quom: -quiet -Fbin -M {aux} -I dir_incdir
; -M: a make rule for the output with the source, every included file
; (as found on the include path) and every binary include, and an empty
; rule for each of them. A file included twice is named once.
        include "inc_part.inc"
        include "dir_names.inc"
        incbin "inc_ten.bin",0,2
        include "inc_part.inc"
