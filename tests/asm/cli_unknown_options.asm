; quom: -quiet {src} -o {out} -foo -D9X -Lnf -Lns -Ll60 -nosym -I
; Unknown options are reported one by one and the run goes on; -I as the
; last argument has no path and is unknown too.
 nop
