; quom: -quiet -Fbin
; A file that includes itself stops at the include depth limit, with the
; chain of includes (one line per file, a repeated line counted).
	nop
	include	"inc_self.asm"
