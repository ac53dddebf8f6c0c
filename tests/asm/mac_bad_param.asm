; quom: -quiet
; A parameter item that is no identifier is reported; the list goes on
; after the next comma.
bad	macro	a, 1b, c
	db	\c
	endm
	bad	5, 6, 7
