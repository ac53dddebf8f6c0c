; quom: -quiet -I{src}
; The fixture only names an include path: no source file is given.
 nop
