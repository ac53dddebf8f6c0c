; quom: {only}
; No arguments at all: a one-line hint to --help, then message 16.
 nop
