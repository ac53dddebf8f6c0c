; quom: {only} --version
; --version: name and version, the processors and the output modules.
 nop
