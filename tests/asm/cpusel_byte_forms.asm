; quom: -quiet
; Division by 256, modulo 256 and and-with-255 of a relocatable label are the
; high- and low-byte forms: a narrowed relocation, no illegal relocation.
 section code,"acrx"
 nop
lab: nop
 ld a,lab/256
 ld a,lab&255
 ld a,lab%256
 ld a,>lab
 ld a,0x1234/256
 db lab/256
