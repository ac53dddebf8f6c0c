; quom: -quiet missing.asm {src} -L {lst}
; A second source name is an error; the later name is the one assembled
; (missing.asm does not exist and is never opened), as the listing shows.
 db 1
