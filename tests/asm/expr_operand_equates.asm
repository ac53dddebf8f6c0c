; quom: -quiet -Ftest -L {lst} -maxerrors=1000
; Equates of every kind as operands, alone, signed and in sums: each use
; takes the value the equate has where it is written (a copy of its tree),
; a name not yet defined stays a reference that the passes resolve.
	org	100h
num	equ	12h
neg	=	-3
wide	equ	4294967296
frac	equ	1.5
same	equ	num
expr	equ	num*2+1
lab	equ	start+2
here	equ	$
fwd	equ	later+1
chain	equ	chain2
chain2	equ	chain3
chain3	equ	7
start:
	ld	a,num
	ld	a,-num
	ld	a,+num
	ld	a,num+1
	ld	a,1+num
	ld	a,num-num
	ld	a,neg
	ld	a,-neg
	ld	a,neg+1
	ld	a,2-neg
	ld	a,same
	ld	a,expr
	ld	a,expr-1
	ld	hl,wide
	ld	hl,wide+1
	ld	a,frac
	ld	a,frac+1
	ld	hl,lab
	ld	hl,lab+1
	ld	hl,-lab
	ld	hl,here
	jr	here
	ld	a,fwd
	ld	a,fwd+1
	ld	a,chain
	ld	a,(ix+num)
	ld	a,(ix-num)
	ld	a,(iy+num+1)
	ld	a,(iy-neg)
	ld	(ix+chain),a
	ld	hl,(lab)
	ld	hl,(num+1)
	ld	a,later
	ld	a,later+1
later	equ	20h
	ld	a,later
	ld	a,fwd
	ld	a,fwd-1
	ld	a,-fwd
; a symbol set again between its uses
var	set	1
	ld	a,var
	ld	a,var+1
var	set	var+1
	ld	a,var
	ld	a,-var
var	set	start
	ld	hl,var
	ld	hl,var+1
var	set	30
	ld	a,var
	ld	a,(ix+var)
var	set	fwd
	ld	a,var
; an equate defined after its first use as a label would be
	ld	hl,late_label
late_label:
	ld	hl,late_label
; local names as equates and as operands
.lv	equ	3
	ld	a,.lv
	ld	a,.lv+1
	ld	a,late_label.lv
	end
