; quom: -quiet -Ftap
; The tape writer cannot hold an undefined name either; errors at the lines
; that use it do not hide the name.
        org 8000h
        jp nowhere
        section code
        call nowhere
        ld a,300
