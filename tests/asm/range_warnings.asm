; quom: -quiet
; Values that a 16- or 24-bit field cannot hold keep their low bits and
; warn with the value, like the 8-bit error; the limits themselves are
; quiet. A section that runs past the top of the address space warns once.
        org 100h
        ld hl,12345h
        jp 23456h
        ld bc,-32769
        ld de,-32768
        dw 70000, -32768, 65535, -1
        defp 1000000h, -800000h, 0FFFFFFh
        defp -800001h
        defl 12345678h
        org 0FFFEh
        dw 1
        dw 2
        db 3
