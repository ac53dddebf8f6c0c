; Instructions in an uninitialised section between ones in others: each
; line with bytes there is reported
	nop
	ld	a,1
	section	.bss
	nop
	ld	a,1
	section	.text
	nop
	section	.bss
	ret
	section	data,"adrw"
	ret
	section	.bss
	ret
