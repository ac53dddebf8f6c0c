; quom: -quiet -L {lst}
; Messages of the final pass mark the listing line they are about: the bss
; warning, a failed assertion and an encoding error.
        section .bss
        db 1,2
        section code
        assert 1 = 2
        ld a,300
        nop
