; quom: {only} --help
; --help: the one-screen summary on standard output, status 0, nothing else.
 nop
