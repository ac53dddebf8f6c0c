; quom: -quiet -DFOO -D BAR=2+3 -D_x=0x10 -D.dot=-1 -DMAX=077
; Symbols defined on the command line are equates that the source can use;
; the number after "=" may be hexadecimal or octal.
 db FOO, BAR, _x, MAX
