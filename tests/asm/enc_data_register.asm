; quom: -quiet -maxerrors=100
; A data operand that only names a register, or a register with an offset,
; holds no value.
	org 0
	db a
	dw hl
	db a+1
	db 1
