; quom: -quiet -hd64180 -gbz80 -Fbin -gbfix
; With 24-bit addresses a program can outgrow the largest cartridge (8 MiB).
        org 0x100
        nop
        org 0x800000
        db 1
