; quom: -quiet -debug -Fbin
; -debug dumps the atoms as they stand when an error keeps the final pass
; from running: the numbers of a data list as data definitions.
	org	0
	db	1, 2
	dw	3
	db	4, 256, undefined_here
	unknown
