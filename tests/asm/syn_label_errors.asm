; quom: -quiet -maxerrors=50
; Label-field and statement-field errors
org 100h
x	equ	1
x	equ	2
lab:	nop
lab2	equ	3
lab	equ	4
 $ = 10h
$abc	nop
 ld(hl),a
 ld a,b,c
 ld ,a
 12 nop
$	set	5
 .db 1
