; quom: -quiet -maxerrors=100 -8080 -L {lst}
; The 8080 in Z80 mnemonics, its lack of index registers and of the
; relative jumps (the 8080 would run 18 and 10 as no-operations).
	org 0
	ld a,(hl)
	ld hl,(1234h)
	ex de,hl
	in a,(1)
	rst 38h
	jr $                    ; 2002
	djnz $                  ; 2002
	ld a,(ix+1)             ; 2003
	push iy                 ; 2003
	sbc hl,de               ; 2002
