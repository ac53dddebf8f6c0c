; Assertions are checked at final addresses; fail reports its whole text.
        org     100h
        nop
        assert  tail == 102h, "tail moved"
        assert  tail-100h
        assert  tail  <  100h
        assert  0 , 'zero'
        nop
tail:
        fail
        fail    stop here ; with its comment
