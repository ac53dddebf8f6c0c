; quom: -quiet
; An include that names a directory: the line that asked for it and the
; system's reason.
        nop
        include "dir_incdir"
