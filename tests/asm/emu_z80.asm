; quom: -quiet -rcmemu
; On the Z80 the instructions a Rabbit lacks are its own.
	org 0
	call c,1234h
	call po,1234h
	cpir
	rrd
