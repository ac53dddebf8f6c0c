; quom: -quiet -Fsrec -srecentry=main
; S0 names the output file ("out"); 40 bytes give a 32-byte and an 8-byte S1
; record; the section after a gap starts a new record at its own address;
; the S9 record carries the entry label's address.
        org 0x9000
        db "AB"
        org 0x8000
        ds 39,0x11
main:   ret
