; quom: -Fxyz
; An unknown output module stops the run before any identification line.
 nop
