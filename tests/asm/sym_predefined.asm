; quom: -quiet -D__QUOM=5 -DFLAG
; The predefined symbol keeps a value given on the command line.
 db __QUOM, FLAG
