; quom: -quiet -Fbin
; A reservation of 2^31-1 bytes lies beyond the address space.
	ds	2147483647
