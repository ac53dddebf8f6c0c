; quom: -quiet -Ftest -maxerrors=1000
; Operands as the statement reader meets them: where they stand in the line
; (blanks and a comment after them), quoted, parenthesised or not, and the
; expressions nearly every operand is (a name or a number, signed or not, a
; sum of them) beside texts that only start like one. Each reads as any
; other expression and operand would.
	org	100h
e_later equ e_value
e_value equ 5
e_label equ start+2
_under equ 7
start:
	ld	a , b	; blanks before the comma and the comment
	ld	a,b ;comment
	ld	hl , start ;
	ld	hl,forward
	ld	hl,.inner
	ld	hl,1$
	ld	hl,start.inner
	ld	hl,_under
	ld	a,e_later
	ld	hl,e_label
	ld	hl,e_label+1
	ld	hl,-e_label
.inner:
1$:
; numbers of every spelling, alone
	ld	a,0FFh
	ld	a,12d
	ld	a,1010b
	ld	hl,777q
	ld	a,0x1F
	ld	a,0b101
	ld	a,$7F
	ld	a,&7F
	ld	a,#7F
	ld	a,@101
	ld	a,%101
	ld	a,2#101
	ld	a,010
	ld	a,1dh
	ld	a,%
	ld	a,1.5
	ld	a,1e1
	defl	4294967295, 4294967296, 99999999999999999999
	defl	4294967296+1+2, 1+4294967296+3, 1+1.5, 2.5+1
	defl	1+4294967296+0FFFFFFFFh>>32, 1+0FFFFFFFFh>>32
; signs and sums
	ld	a,-1
	ld	a,+2
	ld	a,- 3
	ld	a,+ e_value
	ld	a,~1
	ld	hl,start+1
	ld	hl,start - 1 + 2
	ld	hl,start+-1
	ld	hl,start+ +1
	ld	hl,1+start*2
	ld	hl,start+1|2
	ld	hl,start+1||0
	ld	hl,start+1<<2
	ld	hl,2*start+1
	ld	hl,start+(1)
	ld	hl,start+$
	ld	hl,1+'a'
	ld	hl,1+2+3+4+5+6+7+8+9
	ld	hl,start+1=start+1
	ld	hl,start+1/ /2
	jr	$
	jr	$+2
	ld	hl,$-start
; registers and parentheses
	ld	a,(ix+5)
	ld	a,(ix + e_value)
	ld	(iy-2),b
	ld	a,(ix)
	ld	a,(hl)
	ld	hl,(start)
	ld	hl,(start+1)*2
	ld	a,(1)+2
	ld	hl,((2))
	ld	a,(ix+e_value+1)
	ld	a,(iy-e_value-1)
	jp	(hl)
	jp	nz,start
	jr	c,$+2
	ret	z
; quotes and the comment character inside them
	ld	a,'x'
	ld	a,"y"
	cp	';'
	cp	','
	ex	af,af'
	ld	hl,'ab'+1
	db	'a'+1, "b", 1 , 2 ;
	dw	start , forward+1
forward:
	end
