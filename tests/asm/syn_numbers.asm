; Number literals: prefixes, suffixes and the radix-digit form
	db	0, 010, $FF, #10, &1F, 0ah, 0x0a, 0FFh
	db	777q & 0ffh, 777o >> 1, 99d, 1010b, 0b, 0b101, 2#101, 7#16
	db	@101, %101, 1dh, 0bh, 0Fh + 1
	dw	$, $+2, 7FFFh
