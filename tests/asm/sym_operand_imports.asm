; quom: -quiet -Ftest
; The symbols that operands name stand in the symbol list (newest first)
; in the order the accepted form's operands name them. "$" is made once,
; at its first use; read first by a form of ld that is refused, it comes
; before the statement's other new symbols. A condition name is no symbol.
 ld hl,ahead-$
 jp nz,back
 ld (ix+disp),value
 call c,back
 ld a,(ahead+1)
back:
 jr nz,back
ahead: nop
disp equ 5
value equ 7
