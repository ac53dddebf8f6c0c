; quom: -quiet -hd64180
; With 24-bit addresses the section name shows six digits of the address.
        org     -2
        db      1
        org     123456h
        db      2
