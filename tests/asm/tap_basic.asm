; quom: -quiet -Ftap -tapbas -tapname=LoaderName1234 -tapentry=main
; A BASIC loader first: program header (autostart line 10) and the line
; 10 CLEAR 24999: LOAD ""CODE : RANDOMIZE USR 25001, then the CODE blocks.
; The name is cut to ten characters.
        org 25000
        db 0
main:   di
        halt
