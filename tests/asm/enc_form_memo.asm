; quom: -quiet -Ftest
; Statements whose operands read alike take the form the first of them
; took, without trying the forms again. Each still makes its own symbols in
; the order its operands name them, raises its own messages and is encoded
; with its own registers: "$" read first at a refused form of ld comes
; before the statement's other new symbols even after an ld hl,nn without
; it; new and known symbols in the same shape; a warning before and after
; the same shape without one; registers that differ in the same shape;
; condition names as conditions and as the label nz.
 ld hl,early+1
 ld hl,ahead-$
 ld hl,$
 ld de,(new1)
 ld de,(known)
 ld de,(new2+known)
 ld a,(1+w1
 ld a,w2+1
 ld a,w3+1
 ld a,(1+w4
 ld (ix+d1),b
 ld (ix+d2),c
 ld (iy+d1),e
 ld (iy),a
 jp nz,back
 jp nz
 jp c,nz
 call nz
 call p,nz
 ld a,(nz)
 ld bc,nz
 ret nz
 ret p
 out (c),a
 out (port),a
known:
back:
nz: nop
ahead:
early equ 1
new1 equ 2
new2 equ 3
w1 equ 4
w2 equ 5
w3 equ 6
w4 equ 7
d1 equ 8
d2 equ 9
port equ 10
