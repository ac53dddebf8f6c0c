; quom: -quiet missing.asm {src}
; A second source name is an error; the later name is the one assembled
; (missing.asm does not exist and is never opened).
 db 1
