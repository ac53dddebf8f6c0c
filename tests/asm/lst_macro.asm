; quom: -quiet -L {lst}
; Expansions are listed with their own source numbers and the line numbers of
; the macro body; lines between nolist and list are left out.
twice macro v
 db \1
 db \1
 endm
 twice 7
 nolist
 twice 8
 nop
 list
 twice 9
