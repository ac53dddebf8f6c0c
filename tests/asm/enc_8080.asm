; quom: -quiet -maxerrors=100 -8080 -L {lst}
; The 8080 in Z80 mnemonics, with the forms the table gives it beyond the
; 8080 itself (jr, djnz) and its lack of index registers.
	org 0
	ld a,(hl)
	ld hl,(1234h)
	ex de,hl
	jr $
	djnz $
	in a,(1)
	rst 38h
	ld a,(ix+1)             ; 2003
	push iy                 ; 2003
	sbc hl,de               ; 2002
