; quom: -quiet -maxerrors=1
; The first error reaches the limit: it is printed in full, then the run ends.
 foo
 bar
