; quom: -quiet
; A difference with a label of the section being assembled (x-$) has no
; absolute base: an instruction field cannot hold it as an abs relocation
; against x, so each field reports an illegal relocation. Data keeps its
; pc-relative relocation, and a plain symbol or a difference of two labels
; of one section stays fine.
	section code
here:	nop
	ld hl,ext-$
	ld a,ext-$
	jr ext-$
	ld (ix+ext-$),a
	dw ext-$
	ld hl,ext
	jr ext
	ld hl,here-$
