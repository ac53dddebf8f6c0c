; quom: -quiet -unnamed-sections
; Every section statement works on the one unnamed section.
        section .bss
        db      1
        section code, "acrwx"
        db      2
        section .data
        db      3
