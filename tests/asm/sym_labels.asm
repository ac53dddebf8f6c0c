; quom: -quiet
; Forward references, repeated labels, scopes, local and temporary labels.
 ld hl,fwd
fwd: nop
twice: nop
twice: nop
 xref foo
 weak foo
 global foo
here equ $
main:
.loc: nop
 jr .loc
e equ 5
e2 equ e*2
 db e2, late
late equ 3
