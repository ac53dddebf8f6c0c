; quom: -quiet -Fbin
; Banks assembled for the same addresses (phase ... dephase) may make an
; image beyond the 64 KiB address space, but not beyond 64 MiB: 1025 banks of
; 64 KiB are refused before a byte is written.
	org	0
	rept	1025
	phase	0
	ds	0x10000
	dephase
	endr
