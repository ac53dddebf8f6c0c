; quom: -quiet -maxerrors=100 -rcm4000 -L {lst}
; Only the Rabbit 4000's conditional far jump has three operands; a third
; operand elsewhere fits no form, and a fourth is not read.
	org 0
	lljp nz,2,1234h
	lljp 2,1234h
	ld a,b,c                ; 1
	lljp z,1,2,3            ; 1007
