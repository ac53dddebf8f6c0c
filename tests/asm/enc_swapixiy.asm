; quom: -quiet -swapixiy -rcm4000
; -swapixiy exchanges IX and IY everywhere: in prefixes and in the forms
; whose index register is part of the opcode.
	org 0
	ld (ix+1),a
	ld a,(iy+1)
	add ix,ix
	bit 0,(iy+2)
	ld hl,ix
	ld hl,(ix+5)
	ld (iy+5),hl
	ld bcde,(ix+5)
	ldf (123456h),iy
	ldp (ix),hl
