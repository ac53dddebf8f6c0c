; quom: -quiet
; One or more forms of every encoding class on the Z80. The org section keeps
; addresses final; the relocations are in enc_reloc.
	org 100h
	nop                     ; class 0
	add a,c                 ; 1: register in bits 0-2
	xor (hl)
	sub ixl
	cp (iy-2)
	rr e
	sll (ix+1)
	ld d,17                 ; 2: register in bits 3-5
	inc ixh
	dec (ix+127)
	in l,(c)
	out (c),a
	ld b,(ix-128)           ; 3: ld r,r'
	ld (iy),e
	ld a,iyh
	ld ixl,ixh
	ld sp,1234h             ; 4: pairs
	push af
	pop iy
	add iy,sp
	adc hl,bc
	sbc hl,hl
	ld ix,(4000h)
	ld (4000h),de
	ld bc,(4000h)
	inc sp
	jp pe,200h              ; 5: conditions
	call m,200h
	ret nc
lab:	jr nz,lab               ; 6: relative
	jr lab+2
	djnz $
	bit 7,(iy+3)            ; 7: bit numbers
	res 0,a
	set 5,(hl)
	rst 18h                 ; 8
	rst 0
	im 1                    ; 9
	out (c),0               ; 15
	ex (sp),iy
	jp (ix)
	ld a,(bc)
	ld (de),a
	ld a,r
	ld i,a
	in a,(0feh)
	out (12h),a
	ld (ix+4),-1
	ldir
	cpdr
	neg
