; quom: -quiet -rcm2000 -rcmemu
; In a named section the address after a far conditional call is
; relocatable, and a routine the program lacks stays an import.
	call p,ext
	call nc,ext
	cpir
