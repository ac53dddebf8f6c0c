; quom: -quiet -Fsrec -srecentry=$+1
; The current location has no value once the program is assembled: an
; entry that uses it is refused.
        org 0x100
        ret
