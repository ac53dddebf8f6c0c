; quom: -quiet -hd64180 -sym {aux}
; With 24-bit addresses the symbol file has six digits.
        org 12345h
far:    nop
near    equ 10h
