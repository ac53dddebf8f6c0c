; quom: -quiet -Ftest -maxerrors=1000
; Operands that start like the common ones (a name, a number, a sum) or like
; a register, but go on with something else: each is refused or warned
; about as any other such text.
start:
	ld	a,12ab
	ld	a,9x
	ld	a,--1
	ld	a,++1
	ld	a,-+1
	ld	hl,start++1
	ld	hl,start--1
	ld	hl,start+1 junk
	ld	hl,start junk
	ld	hl,start+
	ld	hl,start-
	ld	hl,start+ ; nothing after the sign
	ld	hl,new_name+1 junk
	ld	hl,other_name junk
	ld	hl,1+2 , 3
	ld	a,(ix+5
	ld	a,(ix+5 ; the comment is no closing parenthesis
	ld	a,(5+1
	ld	a,5)
	ld	a,b c
	ld	b,a+1
	ld	a,(b)
	push	(hl)
	push	hl+1
	ld	a,'x ; no closing quote
	ld	a,'xyz'
	ld	a,(')
	ld	a,(')')
	ld	a,('(')
	ld	a,(';')
	ld	a,(1)+(2)
	ld	a,(ix+')')
	db	(1+2
	db	1 2
