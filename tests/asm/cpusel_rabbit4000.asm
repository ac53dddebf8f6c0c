; quom: -quiet -rcm4000 -Fbin
; On the Rabbit 4000 the 8-bit forms without a, (hl) or an index register move
; to their 7F-prefixed entries; ex (sp),hl moves to ED 54; alternate
; registers are written with altd.
 ld b,c
 ld a,b
 ld b,(hl)
 add a,b
 add a,(ix+1)
 ex (sp),hl
 ld hl,(sp+5)
 ld a,(px+hl)
 ld pw,px
 ld px,py+hl
 ld px,py+4
 ld bc',hl
 ld b',c
 ld (ix+5),hl
