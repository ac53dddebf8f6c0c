; quom: -quiet -Fhex -hd64180
; An alignment gap gives no records, however large; the byte after it keeps
; its address (0x100000 here, in the 24-bit address space).
	nop
	align	20
	db	0xaa
