; quom: -quiet -sym {aux}
; -sym: every label and equate with its final value, sorted by value, local
; labels and structure members as scope.name; imports, the assembler's own
; names and equates of imports are left out.
        org 8000h
start:  ld hl,table
.loop   djnz .loop
table:  db 1,2,3
tab_end:
        struct pair
first   db 0
second  dw 0
        endstruct
size    equ tab_end-table
screen  equ 4000h
via_far equ far+1
        org 100h
boot:   jp start
        section code
        jp far+3
