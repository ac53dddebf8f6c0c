; quom: -quiet -maxerrors=100 -L {lst}
; Data operands of 8, 16, 24 and 32 bits and the 8-bit range check; the
; listing shows that the low byte is still written.
	org 0
	db 255,-128
	db 300
	db -129
	dw 70000,-1
	defp 123456h
	defl 12345678h
