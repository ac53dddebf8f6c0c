; quom: -Fbin -h {src} -o {out}
; -h anywhere on the command line answers with the summary and ends the run:
; status 0, no identification lines, no output file.
 nop
