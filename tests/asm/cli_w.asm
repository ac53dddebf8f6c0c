; quom: -quiet -w
; -w drops every warning: nothing is reported and the output is written.
lab:
lab:
 byt 5
