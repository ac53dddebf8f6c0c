; quom: -quiet -gbz80 -Fbin -gbfix
; The boot ROM starts a cartridge at 0x0100: a program without a byte there
; is no cartridge, and nothing is written.
        org 0x150
main:   jr main
