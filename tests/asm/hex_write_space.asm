; quom: -quiet -Fhex -write-space -lower-case
; With -write-space the fill of a space is data; -lower-case applies to every
; hexadecimal digit, the end record's included.
        org 0xabc0
        db 0xde
        ds 4,0xfe
        dsw 1,0xcafe
        db 0xad
