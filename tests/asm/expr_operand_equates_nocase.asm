; quom: -quiet -Ftest -L {lst} -nocase -maxerrors=1000
; With -nocase a name finds its symbol in any spelling: equates, labels,
; local labels and names made on first use, alone and in sums.
	org	100h
Num	equ	12h
Lab	equ	Start+2
Fwd	equ	LATER+1
Start:
	ld	a,NUM
	ld	a,num+1
	ld	a,-nUm
	ld	hl,LAB
	ld	hl,lab+1
	ld	a,fwd
	ld	a,(ix+NUM)
	ld	hl,start
	ld	hl,START+1
	ld	hl,.Loc
	ld	hl,.LOC+1
	ld	hl,Made_Here
	ld	hl,MADE_HERE+1
later	equ	20h
	ld	a,FWD
	ld	a,Later
.loc:
made_here:
	ld	hl,START.LOC
Var	set	1
	ld	a,VAR
vAr	set	2
	ld	a,var
	end
