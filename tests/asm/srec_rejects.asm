; quom: -quiet -Fsrec -srecentry=0x10000
; An entry beyond the 16-bit address space is rejected and nothing is
; written.
        org 0x100
        ret
