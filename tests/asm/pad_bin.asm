; quom: -quiet -Fbin
; The padding idiom in a raw image: code, fill up to fixed addresses taken
; from $, from labels and from differences of labels of two org sections.
        org 100h
start:  jp main
        ds 108h-$, 0ffh
main:   ld hl,data
        ds 110h-main-3
        align 2
        dw data_end-data        ; across two org sections
        dw 120h-$
        assert data_end == 123h, data ends at 123h
        org 120h
data:   db 1,2,3
data_end:
