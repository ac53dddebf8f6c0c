; quom: -quiet -Fsrec
; A section that runs past 0xFFFF has bytes no S1 record can address: the
; run fails and nothing is written.
        org 0xfff0
        ds 17,0xaa
