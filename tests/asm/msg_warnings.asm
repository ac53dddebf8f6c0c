; quom: -quiet
; Warnings carry their position and the echoed line; the output is still
; written and the run succeeds.
lab:
lab:
 byt 5
 byt 5
