; quom: -quiet -maxerrors=100 -hd64180 -L {lst}
; Z180 forms and the Z180's refusal of the index register halves.
	org 0
	mult sp
	in0 d,(12h)
	out0 (34h),a
	tst a,e
	tst 5
	tstio 80h
	otimr
	slp
	ld a,(ix+1)
	ld a,ixh                ; 2012
	sll b                   ; 2002
