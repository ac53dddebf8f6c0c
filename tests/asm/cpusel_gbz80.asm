; quom: -quiet -gbz80 -Fbin
; Game Boy forms reached through the table's moves.
 ld (c),a
 ld a,(1234h)
 ld (1234h),a
 reti
 ld (1234h),sp
 add sp,5
 ldh (12h),a
