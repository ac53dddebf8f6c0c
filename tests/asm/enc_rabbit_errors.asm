; quom: -quiet -maxerrors=100 -rcm2000 -L {lst}
; Rabbit encoding errors.
	org 0
	ld a,ixh                ; 2011
	cpi                     ; 2014
	call z,0                ; 2014
	ioi ioe ld a,(bc)       ; 2016
	altd ld (bc),a          ; 2017
	rst 8                   ; 2010
	rst 30h                 ; 2010
	ld hl,(sp+256)          ; 2001
	ld hl,(ix+200)          ; 2001
	daa                     ; 2002
	ld a,(px+hl)            ; 2002: a Rabbit 4000 form
