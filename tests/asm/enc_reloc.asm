; quom: -quiet
; Relocations in the test dump: an imported symbol, a label of the named
; section and the byte selections of such a label; a label of an org
; section is final and gets none.
	org 28h
fixed:	nop
	section .text
	ld hl,ext
	ld ix,ext+3
	ld a,<lab
	ld a,>lab
	ld a,lab&255
	ld a,lab%256
	ld a,lab/256
	ld (ix+5),lab/256
	ld a,(iy+ext)
	call ext
	jp nz,lab
	djnz lab
lab:	jr ext
	rst fixed
	ld a,fixed
