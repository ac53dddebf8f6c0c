; quom: -quiet -Fbin
; The second org block runs into the first: the overlap line names the
; first listed section as s1, then the fatal message, and no file is left.
        org 0x0000
        ds 0x10,0xff
        org 0x0008
        ds 0x18,0xee
