; Binary includes with offsets and lengths
	incbin	"dir_incbin.dat"
	incbin	dir_incbin.dat, 4
	mdat	"dir_incbin.dat", 4, 100
	binary	"dir_incbin.dat", 4, 2
	incbin	"dir_incbin.dat", -3
	incbin	"dir_incbin.dat", 4, -3
