; quom: -quiet -gbz80 -sym {aux}
; The Game Boy form BB:AAAA: bank 0 below 4000h, the bank its bytes lie in
; for labels in 4000h-7FFFh (code at image address 8000h assembled for
; 4000h is bank 2), bank 1 for equates there, bank 0 for RAM and I/O.
        org 0
rst0:   ret
        org 4000h
bank1:  ret
        org 8000h
        rorg 4000h
bank2:  ret
        rend
rom1    equ 4010h
wram    equ 0C000h
