; quom: -quiet -L {lst}
; Errors do not prevent the listing: it marks the lines and counts them;
; no output file is written.
 ld a,1
 ld a,1/0
 foo
 org 10h
 db 1
