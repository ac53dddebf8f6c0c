; quom: -quiet -maxerrors=50
; Alignment: powers of two, even, and the out-of-range requests
	org	1001h
	db	1
	align	2
	db	2
	even
	db	3
	even
	db	4
	align	0
	db	5
	align	-1
	db	6
	align	8
	db	7
	section	big
	db	8
	align	40
	db	9
	align	64
	db	10
