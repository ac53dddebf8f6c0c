; quom: -quiet -maxerrors=100 -L {lst}
; The Z80's encoding errors, each on its own line.
	org 0
	ld (ix+128),a           ; 2001
	ld a,(iy-129)           ; 2001
	ld a,256                ; 2004
	jr $+130                ; 2004
	bit 8,b                 ; 2005
	rst 9                   ; 2006
	rst 40h                 ; 2006
	im 3                    ; 2007
	jr pe,$                 ; 2009
	bit ext,b               ; 2020
	out (c),1               ; 2023
	add ix,iy               ; 2022
	add hl,ix               ; 2022
	ld ixh,iyl              ; 2024
	ld (ix+1),ixh           ; 2024
	ld ixh,(hl)             ; 2025
	ld (hl),iyl             ; 2025
	ld h,ixl                ; 2025
	ld (hl),(hl)            ; 2026
	mult bc                 ; 2002
	ldp (hl),hl             ; 2002
	altd ld a,b             ; 2015
	ioi ioe nop             ; 2015 once: the same message on one line is printed once
	nop                     ; fine: the failed lines keep their sizes
