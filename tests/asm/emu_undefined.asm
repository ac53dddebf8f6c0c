; quom: -quiet -rcm2000 -rcmemu -Fbin
; A program that uses an emulated instruction must supply the routine.
	cpdr
