; options: -8080
; CP/M on the Intel 8080, written in Z80 mnemonics: prints a message through
; BDOS function 9, then a row of stars with a counted loop. The 8080 has no
; djnz or jr, so the loop counts with dec and a conditional jp.
bdos    equ     5               ; BDOS entry
conout  equ     2               ; function 2: print the character in e
print   equ     9               ; function 9: print the text at de up to "$"

        org     100h
start:  ld      de,message
        ld      c,print
        call    bdos
        ld      b,10            ; ten stars
stars:  push    bc              ; the BDOS does not keep b
        ld      e,'*'
        ld      c,conout
        call    bdos
        pop     bc
        dec     b
        jp      nz,stars
        jp      0               ; warm boot: back to the command line

message:
        db      "Hello from the 8080!", 13, 10, "$"
