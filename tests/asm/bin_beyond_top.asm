; quom: -quiet -Fbin
; An alignment that puts the next byte at 0x40000000, far beyond the 64 KiB
; of the Z80: the image is refused with the address, nothing is written.
	nop
	align	31
	nop
