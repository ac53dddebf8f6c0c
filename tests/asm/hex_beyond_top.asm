; quom: -quiet -Fhex -hd64180
; An alignment beyond the 16 MiB of the HD64180 is refused with the address.
	nop
	align	63
	nop
