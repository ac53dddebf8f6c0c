; quom: -quiet -Fbin
; Forms chosen by table order on the Z80.
 ld a,(ix+5)
 ld a,(ix)
 ld (iy-1),a
 ld a,b
 ld b,(hl)
 ld hl,(1234h)
 ld de,(1234h)
 ld (1234h),ix
 ex (sp),hl
 jp hl
 jp (hl)
 jp (iy)
 add a,b
 add b
 cp a,5
 cp 5
 in a,(c)
 in f,(c)
 in a,(12h)
 out (c),0
 ex af,af'
 push af
 pop ix
 ld sp,hl
 im 2
 rst 38h
 ld  a , ( ix + 7 )
 sub (iy+0)
 bit 3,(ix+5)
