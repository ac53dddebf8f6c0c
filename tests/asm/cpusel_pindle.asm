; quom: -quiet -pindle -Fbin
; The other dialect: module lines, "#" immediates and ASMPC.
 module first
 nop
 ld a,#10
 jp ASMPC
 module "quoted name" ; comment
 module trailing words
 ld bc,#0x1234
