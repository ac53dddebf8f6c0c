; quom: -quiet -maxerrors=100 -gbz80 -L {lst}
; Game Boy forms, the entries it replaces by later ones, and its refusals.
	org 0
	ld a,(1234h)
	ld (1234h),a
	ld (1234h),sp
	reti
	add sp,-3
	ldhl sp,5
	ldh (12h),a
	ldh a,(12h)
	ld (c),a
	ldi a,(hl)
	ldd (hl),a
	swap b
	stop                    ; 10 00: the CPU skips the byte after 10
	srl b
	jr nz,$
	jp c,0
	ex (sp),hl              ; 2002: E3 locks the CPU
	ld a,(ix+1)             ; 2003
	jp po,0                 ; 2009
	call m,0                ; 2009
