; quom: -Fbin
; Without -quiet the identification lines (core, cpu, syntax, output) and
; the statistics are printed.
        org 0x10
        db 1,2,3
