; quom: -quiet -Fbin
; asciiz ends its list with one zero byte, after every operand: a string,
; a string with numbers after it, a number alone, an empty string.
        asciiz "ab"
        asciiz "Hi",13,10
        asciiz 7
        asciiz ""
        db "ab"
