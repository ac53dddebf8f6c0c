; quom: -quiet -rcm2000
; Rabbit 2000 forms: prefix words, alternate registers through altd, the
; (sp+n) and (hl+n) offsets, forms that carry their index register in the
; opcode, and the table entries a Rabbit replaces by later ones.
	org 0
	altd ld a,b
	ld b',c                 ; altd added for the alternate destination
	add a',b
	ld hl',bc               ; ED 69: the alternate pair form
	ioi ld a,(bc)
	ioe ld (ix+2),a
	altd ioi ld a,(1234h)
	ld hl,(sp+200)
	ld (sp+255),ix
	ld hl,(hl-3)
	ld hl,(ix+5)
	ld hl,(iy+5)
	ld (ix-1),hl
	ld hl,ix
	ld iy,hl
	ex (sp),hl              ; moved to ED 54
	ex (sp),ix              ; stays DD E3
	ex de',hl
	bool hl
	and ix,de
	rr iy
	ldp (hl),hl
	ldp (iy),hl
	ldp (1234h),ix
	ld hl,(1234h)
	lcall 123456h
	ljp 0a0000h
	ipset 3
	rst 28h
	mul
	ld xpc,a
	push ip
	altd ex af,af'          ; warning: redundant
	altd ld (hl),b          ; warning: no effect
	ioi inc b               ; warning: no effect
	altd add ix,bc          ; warning: index register
