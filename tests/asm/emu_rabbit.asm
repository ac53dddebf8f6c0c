; quom: -quiet -rcm3000 -rcmemu
; -rcmemu: block compares and digit rotates become calls of rcmx_<name>,
; conditional calls a jump over an unconditional call.
	org 100h
	call z,1234h
	call pe,1234h
	call lz,target
	call c,target
	cpir
	rld
	cpd
	cpdr
	cpi
	rrd
target:	ret
rcmx_cpir:
rcmx_rld:
rcmx_cpd:
rcmx_cpdr:
rcmx_cpi:
rcmx_rrd:
	ret
