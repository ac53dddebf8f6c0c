; quom: -quiet -Fsrec -hd64180
; 24-bit addresses: S2 data records and an S8 end record; without
; -srecentry the entry is the lowest address of the image.
        org 0x12345
        db 1,2,3
        org 0x20000
        ld a,(ix+1)
