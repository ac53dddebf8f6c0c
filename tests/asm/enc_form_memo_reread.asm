; quom: -quiet -rcm4000 -Ftest
; A statement whose operands are read out of order keeps its symbols in
; operand order: lljp nz,far1 reads far1 at the form lljp cc,nn,nn (nz
; taken as a condition, the form then refused for the operand count) and
; nz, as a symbol, at lljp nn,nn, which is accepted. Its symbols are made
; again in order, nz before far1, both for the first statement and for
; those that follow its remembered course; operands read in order keep
; their symbols as read.
 lljp nz,far1
 lljp nz,far2
 lljp z,far3
 lljp near1,near2
 lljp near3,near4
