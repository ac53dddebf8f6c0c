; quom: -quiet -Fbin
; Typing errors in an org section: each line that uses an undefined name has
; its error, and each name is reported once at the end.
        org 8000h
start:  ld hl,mesage
        call print_str
        jp start
message:
        db "hi",0
