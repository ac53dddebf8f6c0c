; quom: -quiet -Ftest -fill-start -write-space
; The test module takes no options: both are unknown, and no output is
; written.
        db 1
