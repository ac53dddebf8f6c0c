; quom: -quiet -Ftap -tapentry=main -tapname=x
; Without -tapbas there is no loader to start the code: the entry is
; ignored with a warning and the two CODE blocks are written.
        org 0x6000
main:   ret
