; quom: -quiet -Fbin -fill-start
; With -fill-start the image begins at address 0.
        org 0x0010
        db 0x11,0x22
