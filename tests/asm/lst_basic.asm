; quom: -quiet -L {lst}
; Label-only lines, instructions, one row per data operand, a 40-byte string
; cut to 32 bytes with the next operand 40 bytes on, space without bytes, a
; warning mark and a relocated field.
 xref ext
start:
 ld a,5
 db 1,2,3
 db "0123456789012345678901234567890123456789",0aah
 ds 4
 byt 7
 ld hl,ext
 align 2
 dw start
