; quom: -quiet
; A message inside a macro that is expanded from an included file names the
; call and the include, innermost first; a macro that calls itself from one
; line is folded into one line with a count.
 include "msg_chain.inc"
 nop
 deep 3
