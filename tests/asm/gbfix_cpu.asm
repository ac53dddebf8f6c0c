; quom: -quiet -Fbin -gbfix
; The Game Boy header belongs to Game Boy code only.
        org 0x100
        nop
