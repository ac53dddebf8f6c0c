; quom: -quiet -Fbin -tapbas -help -quietly -Fbin
; Options are matched whole or by their documented prefix: -tapbas belongs to
; another output module, -help and -quietly are none (the second -Fbin is
; taken as usual).
 nop
