; quom: -quiet -maxerrors=100 -rcm4000 -L {lst}
; Without -rcmemu the instructions a Rabbit lacks are errors naming the cure;
; the Z80 forms are not affected on the Z80 (see emu_z80).
	org 0
	call c,0
	cpd
	rld
