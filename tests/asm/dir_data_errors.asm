; quom: -quiet -maxerrors=50
; abyte without its comma emits nothing
	abyte	1 "AB"
	db	9
