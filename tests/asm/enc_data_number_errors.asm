; quom: -quiet -maxerrors=100 -L {lst}
; Data operands that are refused, or whose number the final pass reports,
; among numbers that are put into their atoms when they are read: every
; message in its place and order.
	org	0
	jr	far		; reported in the final pass, before the lines below
	db	255, -128, 256, -129
	db	5 5, 6, 5), 7, (5, 8
	db	$+, 9
	dw	1, a, 2
	db	1+'x', 2
	db	5+(b
far:	ds	130
