; quom: -quiet -o {out}.old -o {out} -L {lst}.old -L {lst}
; -o and -L given twice warn; the later names are used.
 nop
