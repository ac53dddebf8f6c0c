; quom: -quiet {src} -o {out} -DFOO -D BAR=2+3 -DBAZ: -D_x=0x10 -D.dot=-1 -D
; -D in one and in two arguments, with and without a value; text after the
; name warns; -D as the last argument is unknown.
 db FOO, BAR, BAZ, _x, .dot
