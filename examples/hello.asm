; options:
; A tiny Z80 program: copies a message to the screen memory of an
; imaginary machine and halts.
screen  equ     0C000h

        org     100h
start:  ld      hl,message
        ld      de,screen
        ld      bc,length
        ldir
        halt

message:
        db      "Hello, Z80!"
length  equ     $-message
