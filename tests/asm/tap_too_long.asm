; quom: -quiet -Ftap -hd64180
; 65534 bytes do not fit a tape block, whose length word also counts the
; flag and checksum bytes.
        org 0x1000
        ds 65533,0x11
        db 0x22
