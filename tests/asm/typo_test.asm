; quom: -quiet -x
; The test dump can show a relocation against an undefined name; -x reports
; the names, here besides the error in the org section.
        org 8000h
        jp nowhere
        section code
        call elsewhere
