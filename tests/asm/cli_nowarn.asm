; quom: -quiet -nowarn=6 -nowarn=1007 -nowarn=5 -nowarn=1026 -nowarn=0 -nowarn=-3 -nowarn=
; Warnings 6 and 1007 are switched off; 5 is no warning and 1026 no message,
; 0 and negative numbers are ignored, and a missing number is refused.
lab:
lab:
 byt 5
