; quom: -quiet
; An equate that reaches itself through another ends the run when evaluated.
 db first
first equ second+1
second equ first
 nop
