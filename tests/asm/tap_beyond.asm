; quom: -quiet -Ftap -hd64180
; A Spectrum has 16-bit addresses: an image that reaches past 0xFFFF has no
; tape form.
        org 0xfff0
        ds 0x20,0x11
