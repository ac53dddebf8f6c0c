; quom: -quiet -x5
; -x (here written -x5) reports imports that nothing exports, after the
; final pass and without a position; exported and weak names are left alone.
 xref outside
 weak maybe
 ld hl,ext
 ld de,outside
 ld bc,maybe
 call other
