; quom: -quiet -rcm4000
; Rabbit 4000: the 7F-prefixed 8-bit forms (kept plain where a, (hl) or an
; index register is involved), pointer registers, 32-bit registers, and
; the forms whose index register is part of the opcode.
	org 0
	add a,b
	ld b,c
	ld a,b
	ld b,(hl)
	add a,(ix+1)
	sub e
	ld a,(px+hl)
	ld hl,(sp+hl)           ; no pointer register: ED FE unchanged
	ld (pz+5),a
	ld pw,px
	ld pz,py+hl
	ld py,(pw+3)
	ld px,12345678h
	ldl px,iy
	ld bcde,(ix+5)
	ld bcde,(iy+5)
	ld jkhl,(ix+5)
	ld jkhl,(iy+5)
	ldf (123456h),ix
	ldf (123456h),iy
	ldf ix,(123456h)
	ldf iy,(123456h)
	ld bcde,(hl)
	push jkhl
	ex jkhl,bcde
	jre gt,1234h
	jr lt,$
	flag v,hl
	call (hl)
	call (iy)
	rst 38h
