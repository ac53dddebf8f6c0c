// The instruction set of the whole Z80 family in one table, written so that
// a row reads against a processor manual. The entries the program uses
// (mnemonic_entry, z80cpu.h) are derived from this text while compiling
// (z80cpu_notation.h); a malformed row stops the build, naming the problem
// and the row's line.
//
// One mnemonic after another: "name:" and its forms, a form a line, each
// later one after "|". The forms of a mnemonic are tried in order, so the
// order decides which wins when several fit (ld hl,(nn) takes 2A before
// ED 6B). A form reads
//
//     operands   opcode   /class   [processors]   fN   columns
//
// operands      none, or up to three separated by commas (below).
// opcode        the opcode's bytes in hexadecimal, two digits each, as they
//               are emitted after the prefix words and any index prefix:
//               ED4A, 7F7F, 00. Displacement and immediates follow them (a
//               CB opcode takes the displacement before its last byte).
// /class        how the operands are folded into the opcode (ENC_CLASS_ in
//               z80cpu_codes.h), absent when nothing is: 1 8-bit register in
//               bits 0-2, 2 in bits 3-5, 3 ld r,r', 4 register pair in bits
//               4-5, 5 condition in bits 3-5, 6 the same with a relative
//               jump, 7 bit number and register, 8 rst, 9 im, 10 ldp (the
//               index prefix or ED replaces the opcode's first byte),
//               11 ipset, 12 pointer register in bits 4-5 and no index
//               prefix, 13 the index prefix is part of the opcode, 14 two
//               pointer registers, 15 out (c),0, 16 shift count 1, 2 or 4
//               and 17 rotate count 1, 2, 4 or 8, the count less one in
//               bits 0-2.
// [processors]  which processors have the form: 8080, z80, R2 R3 R4 (the
//               Rabbit 2000, 3000 and 4000), z180, gb (the Game Boy), or
//               all. z180 also sets CPU_Z180_EXTRA, a bit beside the Z180's
//               that no processor selects; z180- is the Z180 bit alone.
// fN            the prefix flags, a sum, absent when 0: 1 ioi/ioe act (the
//               form reaches memory other than through (hl)), 2 altd is
//               allowed, 4 altd is redundant, 8 altd has no effect on an
//               (hl) destination.
// columns       what a Rabbit or the Game Boy does instead of the form:
//               R4:next uses the next form of the mnemonic that the Rabbit
//               4000 has; R2+R3+R4:emu means that those processors lack it
//               and a call can stand in for it (-rcmemu). Processors not
//               named use the form.
//
// Operands (OPND_ in z80cpu_codes.h):
//   n nn n24 n32      8-, 16-, 24-, 32-bit immediate
//   k                 a constant folded into the opcode: bit number,
//                     interrupt mode, restart address, shift count
//   r                 8-bit register: b c d e h l (hl) a
//   a af bc de hl sp  these registers; with * hl is also ix and iy
//   jk bcde jkhl      the Rabbit's registers
//   ix iy             ix alone, iy alone: the opcode names the register
//   p                 pointer register pw px py pz
//   R I               the refresh register r (eir), the interrupt register
//                     i (iir)
//   f ip xpc lxpc su htr   these registers
//   cc                condition nz z nc c po pe p m (lz lo)
//   cc4               the Rabbit 4000's conditions gt gtu lt v
//   ss qq rr          a pair of bc de hl sp, of bc de hl af, of bc de hl;
//                     with * also ix and iy
//   (nn) (n24)        memory address of 16 or 24 bits
//   (n)               port address
//   (c)               port through c
//   (ffn)             the Game Boy's high page: 0-255 or $FF00-$FFFF
//   hl+ hl-           the Game Boy's hl stepped after the access: (hl+)
// Marks follow the name: * index registers accepted (ixh, (ix+d) for r),
// ' an alternate register required (bc'), ! on a Rabbit an alternate
// register accepted as well (the encoder adds altd), ~ with !, the
// alternate (hl) slot too. Then "+" and the register that must follow
// (p+hl, (ix+a)), or +d: a displacement, 0 when none is written ((sp+d),
// (ix+d), the Game Boy's sp+e). An operand in parentheses is written in
// parentheses.
#include <string_view>

#include "cpu/z80cpu.h"
#include "cpu/z80cpu_notation.h"

namespace quom {
namespace {

constexpr int table_first_line = __LINE__ + 1;
constexpr std::string_view written_table = R"(
adc:      hl!,ss          ED4A     /4  [z80 R2 R3 R4 z180]      f2             ; no adc ix,ss: DD ED 4A is adc hl,bc
|         r*              88       /1  [all]                    f3  R4:next
|         r*              7F88     /1  [R4]                     f3
|         a!,r*           88       /1  [all]                    f2  R4:next
|         a!,r*           7F88     /1  [R4]                     f2
|         n               CE           [all]                    f2
|         a!,n            CE           [all]                    f2
add:      r*              80       /1  [all]                    f2  R4:next
|         r*              7F80     /1  [R4]                     f2
|         hl!,jk          65           [R4]                     f2
|         hl*!,ss*        09       /4  [all]                    f2
|         a!,r*           80       /1  [all]                    f3  R4:next
|         a!,r*           7F80     /1  [R4]                     f3
|         a!,n            C6           [all]                    f2
|         sp,n            27           [R2 R3 R4 gb]                gb:next
|         sp,n            E8           [gb]
|         jkhl!,bcde      EDC6         [R4]                     f2
|         n               C6           [all]                    f2
and:      hl*!,de         DC           [R2 R3 R4]               f2
|         jkhl!,bcde      EDE6         [R4]                     f2
|         r*              A0       /1  [all]                    f3  R4:next
|         r*              7FA0     /1  [R4]                     f3
|         a!,r*           A0       /1  [all]                    f2  R4:next
|         a!,r*           7FA0     /1  [R4]                     f2
|         a!,n            E6           [all]                    f2
|         n               E6           [all]                    f2
bit:      k,r*!~          CB40     /7  [z80 R2 R3 R4 z180 gb]   f3
bool:     hl*!            CC           [R2 R3 R4]               f2
call:     cc,nn           C4       /5  [all]
|         (hl*)           EDEA     /10 [R4]                                    ; ED EA, DD EA, FD EA
|         nn              CD           [all]
cbm:      n               ED00         [R4]                     f1
ccf:                      3F           [all]                    f2
clr:      hl!             BF           [R4]                     f2
copy:                     ED80         [R4]
copyr:                    ED88         [R4]
convc:    p               ED0E     /12 [R4]
convd:    p               ED0F     /12 [R4]
cp:       r*              B8       /1  [all]                    f3  R4:next
|         r*              7FB8     /1  [R4]                     f3
|         a!,r*           B8       /1  [all]                    f3  R4:next
|         a!,r*           7FB8     /1  [R4]                     f3
|         a!,n            FE           [all]                    f3
|         n               FE           [all]                    f2
|         jkhl!,bcde      ED58         [R4]                     f2
|         hl!,de          ED48         [R4]                     f2
|         hl!,n           48           [R4]                     f2
cpd:                      EDA9         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
cpdr:                     EDB9         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
cpi:                      EDA1         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
cpir:                     EDB1         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
cpl:                      2F           [all]                    f2
daa:                      27           [8080 z80 z180 gb]
dec:      r*!             05       /2  [all]                    f3
|         ss*!            0B       /4  [all]                    f2
di:                       F3           [8080 z80 z180 gb]       f2
djnz:     n               10       /6  [z80 R2 R3 R4 z180]      f2
dwjnz:    n               ED10     /6  [R4]                     f2
ei:                       FB           [8080 z80 z180 gb]
ex:       af,af'          08           [z80 R2 R3 R4 z180]      f4
|         bc,hl           B3           [R4]
|         bc,hl'          76B3         [R4]
|         bc',hl          ED74         [R4]
|         bc',hl'         76ED74       [R4]
|         de,hl!          EB           [8080 z80 R2 R3 R4 z180] f2
|         de,hl'          76EB         [R2 R3 R4]               f4
|         de',hl!         E3           [R2 R3 R4]               f2
|         de',hl'         76E3         [R2 R3 R4]               f4
|         jkhl,bcde       B4           [R4]
|         jk',hl          ED7C         [R4]
|         jk,hl           B9           [R4]                     f2
|         (sp),hl*!       E3           [8080 z80 R2 R3 R4 z180] f2  R2+R3+R4:next ; E3 locks the Game Boy CPU
|         (sp),hl*!       ED54         [R2 R3 R4]               f2
exp:                      EDD9         [R4]
exx:                      D9           [z80 R2 R3 R4 z180]      f4
flag:     cc,hl           EDC4     /5  [R4]
|         cc4,hl          EDA4     /5  [R4]
fsyscall:                 ED55         [R4]
halt:                     76           [8080 z80 z180 gb]
ibox:     a!              ED12         [R4]                     f2
idet:                     5B           [R3 R4]
im:       k               ED46     /9  [z80 z180]
in:       r,(c)           ED40     /2  [z80 z180]
|         a,(n)           DB           [8080 z80 z180]
|         (c)             ED70         [z80]                                   ; the Z180 traps ED 70 and ED 71
|         f,(c)           ED70         [z80]
in0:      r,(n)           ED00     /2  [z180]
inc:      r*              04       /2  [all]                    f2
|         ss*             03       /4  [all]                    f2
ind:                      EDAA         [z80 z180]
indr:                     EDBA         [z80 z180]
ini:                      EDA2         [z80 z180]
inir:                     EDB2         [z80 z180]
ipres:                    ED5D         [R2 R3 R4]                              ; ED 54 is ex (sp),hl
ipset:    k               ED46     /11 [R2 R3 R4]
jr:       cc,n            20       /6  [z80 R2 R3 R4 z180 gb]                  ; the 8080 runs 18 20 28 30 38 as nop
|         cc4,n           A0       /6  [R4]
|         n               18       /6  [z80 R2 R3 R4 z180 gb]
jre:      cc4,nn          EDA3     /6  [R4]
|         cc,nn           EDC3     /6  [R4]
|         nn              98       /6  [R4]
jp:       cc,nn           C2       /5  [all]
|         cc4,nn          A2       /5  [R4]
|         (hl*)           E9           [all]
|         hl*             E9           [all]
|         nn              C3           [all]
lcall:    n24             CF           [R2 R3 R4]
|         n,nn            CF           [R2 R3 R4]                              ; lcall x,mn: CF n m x
ljp:      n24             C7           [R2 R3 R4]
|         n,nn            C7           [R2 R3 R4]                              ; ljp x,mn: C7 n m x
ld:       (bc),a          02           [all]                    f1
|         (de),a          12           [all]                    f1
; On the Rabbit 4000 the one byte 7F is the prefix of the 7F page.
|         a!,a            7F           [all]                    f2  R4:next
|         a!,a            7F7F         [R4]                     f2
|         r*!,r*          40       /3  [all]                    f11 R4:next
|         r*!,r*          7F40     /3  [R4]                     f11
|         rr',bc          ED49     /4  [R2 R3 R4]
|         rr',de          ED41     /4  [R2 R3 R4]
|         hl!,bc          81           [R4]                     f2
|         bc!,hl          91           [R4]                     f2
|         hl!,de          A1           [R4]                     f2
|         de!,hl          B1           [R4]                     f2
|         hl*!,(sp+d)     C4           [R2 R3 R4]               f2
|         (sp+d),hl*      D4           [R2 R3 R4]
|         hl!,ix          DD7C         [R2 R3 R4]               f2
|         hl!,iy          FD7C         [R2 R3 R4]               f2
|         ix,hl           DD7D         [R2 R3 R4]
|         iy,hl           FD7D         [R2 R3 R4]
|         hl!,(ix+d)      E4       /13 [R2 R3 R4]               f2
|         hl!,(iy+d)      FDE4     /13 [R2 R3 R4]               f2
|         hl!,(hl+d)      DDE4     /13 [R2 R3 R4]               f2
|         (ix+d),hl       F4       /13 [R2 R3 R4]               f1
|         (iy+d),hl       FDF4     /13 [R2 R3 R4]               f1
|         (hl+d),hl       DDF4         [R2 R3 R4]               f1
|         hl*!,(nn)       2A           [8080 z80 R2 R3 R4 z180] f3
|         ss*!,(nn)       ED4B     /4  [z80 R2 R3 R4 z180]      f3
|         a!,(p+hl)       8B       /12 [R4]                     f2
|         a!,(p+d)        8D       /12 [R4]                     f2
|         (p+hl),a        8C       /12 [R4]
|         (p+d),a         8E       /12 [R4]
|         hl!,(p+bc)      ED06     /12 [R4]                     f2
|         (p+bc),hl       ED07     /12 [R4]
|         hl!,(sp+hl)     EDFE     /12 [R4]                     f2
|         hl!,(p+d)       85       /12 [R4]                     f2
|         (p+d),hl        86       /12 [R4]
|         p,(sp+d)        ED04     /12 [R4]
|         (sp+d),p        ED05     /12 [R4]
|         bcde!,(hl)      DD1A         [R4]                     f2
|         (hl),bcde       DD1B         [R4]
|         bcde!,(nn)      93           [R4]                     f2
|         (nn),bcde       83           [R4]
|         bcde!,n         A3           [R4]                     f2
|         bcde!,(sp+hl)   DDFE         [R4]                     f2
|         bcde!,(sp+d)    DDEE         [R4]                     f2
|         bcde!,(ix+d)    DDCE         [R4]                     f2
|         bcde!,(iy+d)    DDDE         [R4]                     f2
|         (ix+d),bcde     DDCF         [R4]                     f1
|         (iy+d),bcde     DDDF         [R4]                     f1
|         (sp+hl),bcde    DDFF         [R4]
|         (sp+d),bcde     DDEF         [R4]
|         bcde!,(p+hl)    DD0C     /12 [R4]                     f2
|         bcde!,(p+d)     DD0E     /12 [R4]                     f2
|         bcde!,p         DDCD     /12 [R4]                     f2
|         (p+hl),bcde     DD0D     /12 [R4]
|         (p+d),bcde      DD0F     /12 [R4]
|         p,bcde          DD8D     /12 [R4]
|         jkhl!,(hl)      FD1A         [R4]                     f2
|         (hl),jkhl       FD1B         [R4]
|         jkhl!,(nn)      94           [R4]                     f2
|         (nn),jkhl       84           [R4]
|         jkhl!,n         A4           [R4]                     f2
|         jkhl!,(sp+hl)   FDFE         [R4]                     f2             ; jkhl takes FD, bcde DD
|         jkhl!,(sp+d)    FDEE         [R4]                     f2
|         jkhl!,(ix+d)    FDCE         [R4]                     f2
|         jkhl!,(iy+d)    FDDE         [R4]                     f2
|         (ix+d),jkhl     FDCF         [R4]                     f1
|         (iy+d),jkhl     FDDF         [R4]                     f1
|         (sp+hl),jkhl    FDFF         [R4]
|         (sp+d),jkhl     FDEF         [R4]
|         jkhl!,(p+hl)    FD0C     /12 [R4]                     f2
|         jkhl!,(p+d)     FD0E     /12 [R4]                     f2
|         jkhl!,p         FDCD     /12 [R4]                     f2
|         (p+hl),jkhl     FD0D     /12 [R4]
|         (p+d),jkhl      FD0F     /12 [R4]
|         p,jkhl          FD8D     /12 [R4]
|         p,(p+hl)        6D0A     /14 [R4]
|         p,(p+d)         6D08     /14 [R4]
|         p,p+hl          6D0E     /14 [R4]
|         p,p+de          6D06     /14 [R4]
|         p,p+ix          6D04     /14 [R4]
|         p,p+iy          6D05     /14 [R4]
|         p,p             6D07     /14 [R4]
|         p,p+d           6D0C     /14 [R4]
|         bc!,(p+hl)      6D02     /12 [R4]                     f2
|         bc!,(p+d)       6D00     /12 [R4]                     f2
|         (p+hl),bc       6D03     /12 [R4]
|         (p+d),bc        6D01     /12 [R4]
|         de!,(p+hl)      6D42     /12 [R4]                     f2
|         de!,(p+d)       6D40     /12 [R4]                     f2
|         (p+hl),de       6D43     /12 [R4]
|         (p+d),de        6D41     /12 [R4]
|         ix,(p+hl)       6D82     /12 [R4]
|         ix,(p+d)        6D80     /12 [R4]
|         (p+hl),ix       6D83     /12 [R4]
|         (p+d),ix        6D81     /12 [R4]
|         iy,(p+hl)       6DC2     /12 [R4]
|         iy,(p+d)        6DC0     /12 [R4]
|         (p+hl),iy       6DC3     /12 [R4]
|         (p+d),iy        6DC1     /12 [R4]
|         (p+hl),p        6D0B     /14 [R4]
|         (p+d),p         6D09     /14 [R4]
|         p,n32           ED0C     /12 [R4]
|         p,(htr+hl)      ED01     /12 [R4]
|         a,(ix+a)        DD06         [R4]                     f1
|         a,(iy+a)        FD06         [R4]                     f1
|         xpc,a           ED67         [R2 R3 R4]
|         a,xpc           ED77         [R2 R3 R4]
|         hl,lxpc         9F           [R4]
|         lxpc,hl         97           [R4]
|         htr,a           ED40         [R4]
|         a,htr           ED50         [R4]
|         jk!,nn          A9           [R4]                     f2
|         (nn),jk         89           [R4]                     f1
|         jk!,(nn)        99           [R4]                     f3
|         a!,(bc)         0A           [all]                    f3
|         a!,(de)         1A           [all]                    f3
|         a!,(nn)         3A           [all]                    f3  gb:next
|         a,(nn)          FA           [gb]                     f3
|         a!,I            ED57         [z80 R2 R3 R4 z180]      f2
|         a!,R            ED5F         [z80 R2 R3 R4 z180]      f2
|         r*!,n           06       /2  [all]                    f11
|         sp,hl*          F9           [all]
|         ss*!,nn         01       /4  [all]                    f2
|         R,a             ED4F         [z80 R2 R3 R4 z180]      f2
|         I,a             ED47         [z80 R2 R3 R4 z180]      f2
|         (c),a           E2           [gb]
|         a,(c)           F2           [gb]
|         (hl+),a         22           [gb]
|         (hl-),a         32           [gb]
|         a,(hl+)         2A           [gb]
|         a,(hl-)         3A           [gb]
|         hl,sp+d         F8           [gb]                                    ; ld hl,sp+e: e is signed
|         (nn),sp         ED73         [z80 R2 R3 R4 z180 gb]   f1  gb:next
|         (nn),sp         08           [gb]
|         (nn),hl*        22           [8080 z80 R2 R3 R4 z180] f1
|         (nn),ss         ED43     /4  [z80 R2 R3 R4 z180]      f1
|         (nn),a          32           [all]                    f1  gb:next
|         (nn),a          EA           [gb]
ldd:                      EDA8         [z80 R2 R3 R4 z180]      f1
|         a,(hl)          3A           [gb]
|         (hl),a          32           [gb]
lddr:                     EDB8         [z80 R2 R3 R4 z180]      f1
lddsr:                    ED98         [R3 R4]                  f1
ldf:      (n24),a         8A           [R4]
|         (n24),bc        ED0B         [R4]
|         (n24),de        ED1B         [R4]
|         (n24),ix        ED2B         [R4]
|         (n24),iy        ED3B         [R4]
|         (n24),hl        82           [R4]
|         (n24),bcde      DD0B         [R4]
|         (n24),jkhl      FD0B         [R4]
|         (n24),p         ED09     /12 [R4]
|         a!,(n24)        9A           [R4]                     f2
|         bc!,(n24)       ED0A         [R4]                     f2
|         de!,(n24)       ED1A         [R4]                     f2
|         ix,(n24)        ED2A         [R4]
|         iy,(n24)        ED3A         [R4]
|         hl!,(n24)       92           [R4]                     f2
|         bcde!,(n24)     DD0A         [R4]
|         jkhl!,(n24)     FD0A         [R4]                     f2
|         p,(n24)         ED08     /12 [R4]
ldh:      (ffn),a         E0           [gb]                                    ; ldh ($ff44),a is E0 44
|         a,(ffn)         F0           [gb]
|         (c),a           E2           [gb]
|         a,(c)           F2           [gb]
ldhl:     sp,n            F8           [gb]
ldi:                      EDA0         [z80 R2 R3 R4 z180]      f1
|         a,(hl)          2A           [gb]
|         (hl),a          22           [gb]
ldir:                     EDB0         [z80 R2 R3 R4 z180]      f1
ldisr:                    ED90         [R3 R4]                  f1
ldl:      p!,de           DD8F     /12 [R4]                     f2
|         p!,hl           FD8F     /12 [R4]                     f2
|         p!,ix           DD8C     /12 [R4]                     f2
|         p!,iy           FD8C     /12 [R4]                     f2
|         p!,nn           ED0D     /12 [R4]                     f2
|         p!,(sp+d)       ED03     /12 [R4]                     f2
ldp:      (hl*),hl        ED64     /10 [R2 R3 R4]
|         (nn),hl*        ED65     /10 [R2 R3 R4]
|         hl,(hl*)        ED6C     /10 [R2 R3 R4]
|         hl*,(nn)        ED6D     /10 [R2 R3 R4]
llcall:   (jkhl)          EDFA         [R4]
|         nn,nn           8F           [R4]                                    ; llcall lxpc,mn: 8F n m xl xh
lljp:     cc,nn,nn        EDC2     /5  [R4]                                    ; lljp cc,lxpc,mn: ED C2+8cc n m xl xh
|         cc4,nn,nn       EDA2     /5  [R4]
|         nn,nn           87           [R4]
llret:                    ED8B         [R4]
lret:                     ED45         [R2 R3 R4]
lsddr:                    EDD8         [R3 R4]                  f1
lsidr:                    EDD0         [R3 R4]                  f1
lsir:                     EDF0         [R3 R4]                  f1
lsdr:                     EDF8         [R3 R4]                  f1
mlt:      ss              ED4C     /4  [z180]                                  ; the Zilog and Hitachi name of mult
mul:                      F7           [R2 R3 R4]
mult:     ss              ED4C     /4  [z180]
mulu:                     A7           [R4]
neg:                      ED44         [z80 R2 R3 R4 z180]      f2
|         hl!             4D           [R4]                     f2
|         jkhl            FD4D         [R4]
|         bcde            DD4D         [R4]
nop:                      00           [all]
or:       r*              B0       /1  [all]                    f3  R4:next
|         r*              7FB0     /1  [R4]                     f3
|         a!,r*           B0       /1  [all]                    f3  R4:next
|         a!,r*           7FB0     /1  [R4]                     f3
|         a!,n            F6           [all]                    f2
|         n               F6           [all]                    f2
|         hl*!,de         EC           [R2 R3 R4]               f2
|         jkhl!,bcde      EDF6         [R4]                     f2
otdm:                     ED8B         [z180]
otdmr:                    ED9B         [z180]
otdr:                     EDBB         [z80 z180]
otim:                     ED83         [z180-]
otimr:                    ED93         [z180-]
otir:                     EDB3         [z80 z180]
out:      (c),r           ED41     /2  [z80 z180]
|         (c)             ED71         [z80]
|         (c),f           ED71         [z80]
|         (c),k           ED71     /15 [z80]
|         (n),a           D3           [8080 z80 z180]
out0:     (n),r           ED01     /2  [z180]
outd:                     EDAB         [z80 z180]
outi:                     EDA3         [z80 z180]
pop:      qq*!            C1       /4  [all]                    f2
|         ip              ED7E         [R2 R3 R4]
|         bcde!           DDF1         [R4]                     f2
|         jkhl!           FDF1         [R4]                     f2
|         su              ED6E         [R3 R4]                                 ; 3000A and 4000; ED 6F is setusr
|         p               EDC1     /12 [R4]
push:     qq*             C5       /4  [all]                    f2             ; altd selects destinations: no push bc'
|         ip              ED76         [R2 R3 R4]
|         bcde            DDF5         [R4]                     f2
|         jkhl            FDF5         [R4]                     f2
|         p               EDC5     /12 [R4]
|         su              ED66         [R3 R4]
|         nn              EDA5         [R4]
rdmode:                   ED7F         [R3 R4]
res:      k,r*!           CB80     /7  [z80 R2 R3 R4 z180 gb]   f11
ret:                      C9           [all]
|         cc              C0       /5  [all]
retn:                     ED45         [z80 z180]
reti:                     ED4D         [z80 R2 R3 R4 z180 gb]       gb:next
|                         D9           [gb]
rl:       r*!             CB10     /1  [z80 R2 R3 R4 z180 gb]   f3
|         bc!             62           [R4]                     f2
|         de!             F3           [R2 R3 R4]               f2
|         hl!             42           [R4]                     f2
|         k,bcde          DD68     /16 [R4]                                    ; rl 1|2|4,bcde
|         k,jkhl          FD68     /16 [R4]
rla:                      17           [all]                    f2
rlb:      a,bcde          DD6F         [R4]
|         a,jkhl          FD6F         [R4]
rlc:      r*!             CB00     /1  [z80 R2 R3 R4 z180 gb]   f2
|         de!             50           [R4]                     f2
|         bc!             60           [R4]                     f2
|         k,bcde          DD48     /17 [R4]                                    ; rlc 1|2|4|8,bcde
|         k,jkhl          FD48     /17 [R4]
rlca:                     07           [all]                    f2
rld:                      ED6F         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
rr:       r*!             CB18     /1  [z80 R2 R3 R4 z180 gb]   f3
|         de!             FB           [R2 R3 R4]               f2
|         bc!             63           [R4]                     f2
|         hl*!            FC           [R2 R3 R4]               f2
|         k,bcde          DD78     /16 [R4]
|         k,jkhl          FD78     /16 [R4]
rra:                      1F           [all]                    f2
rrb:      a,bcde          DD7F         [R4]
|         a,jkhl          FD7F         [R4]
rrc:      r*!             CB08     /1  [z80 R2 R3 R4 z180 gb]   f2
|         bc!             61           [R4]                     f2
|         de!             51           [R4]                     f2
|         k,bcde          DD58     /17 [R4]
|         k,jkhl          FD58     /17 [R4]
rrca:                     0F           [all]                    f2
rrd:                      ED67         [z80 R2 R3 R4 z180]          R2+R3+R4:emu
rst:      k               C7       /8  [all]
sbc:      r*              98       /1  [all]                    f3  R4:next
|         r*              7F98     /1  [R4]                     f3
|         a!,r*           98       /1  [all]                    f2  R4:next
|         a!,r*           7F98     /1  [R4]                     f2
|         a!,n            DE           [all]                    f2
|         n               DE           [all]                    f2
|         hl!,ss          ED42     /4  [z80 R2 R3 R4 z180]      f2             ; no sbc ix,ss either
sbox:     a               ED02         [R4]                     f2
scf:                      37           [all]                    f2
set:      k,r*!           CBC0     /7  [z80 R2 R3 R4 z180 gb]   f11
setsysp:  nn              EDB1         [R4]
setusr:                   ED6F         [R3 R4]
setusrp:  nn              EDB5         [R4]
sla:      r*              CB20     /1  [z80 R2 R3 R4 z180 gb]   f2
|         k,bcde          DD88     /16 [R4]
|         k,jkhl          FD88     /16 [R4]
sll:      r*              CB30     /1  [z80]
|         k,bcde          DDA8     /16 [R4]
|         k,jkhl          FDA8     /16 [R4]
slp:                      ED76         [z180]
sra:      r*!             CB28     /1  [z80 R2 R3 R4 z180 gb]   f2
|         k,bcde          DD98     /16 [R4]
|         k,jkhl          FD98     /16 [R4]
srl:      r*!             CB38     /1  [z80 R2 R3 R4 z180 gb]   f2
|         k,bcde          DDB8     /16 [R4]
|         k,jkhl          FDB8     /16 [R4]
stop:                     1000         [gb]                                    ; the CPU skips the byte after 10
sub:      hl!,de          55           [R4]                     f2
|         hl!,jk          45           [R4]                     f2
|         jkhl!,bcde      EDD6         [R4]                     f2
|         r*              90       /1  [all]                    f2  R4:next
|         r*              7F90     /1  [R4]                     f2
|         a!,r*           90       /1  [all]                    f2  R4:next
|         a!,r*           7F90     /1  [R4]                     f2
|         a!,n            D6           [all]                    f2
|         n               D6           [all]                    f2
sures:                    ED7D         [R3 R4]
swap:     r*              CB30     /1  [gb]
syscall:                  ED75         [R3 R4]                                 ; ED 65 is ldp (mn),hl
sysret:                   ED83         [R4]
test:     hl*             4C           [R4]                     f2
|         bc              ED4C         [R4]                     f2
|         bcde            DD5C         [R4]                     f2
|         jkhl            FD5C         [R4]                     f2
; No indexed forms: the Z180 traps DD ED 34 (and in, out, in0, out0
; take no index register either).
tst:      r               ED04     /2  [z180]
|         a,r             ED04     /2  [z180]
|         a,n             ED64         [z180]
|         n               ED64         [z180]
tstio:    n               ED74         [z180]
uma:                      EDC0         [R3 R4]
ums:                      EDC8         [R3 R4]
xor:      jkhl!,bcde      EDEE         [R4]                     f2
|         r*              A8       /1  [all]                    f2  R4:next
|         r*              7FA8     /1  [R4]                     f2
|         a!,r*           A8       /1  [all]                    f2  R4:next
|         a!,r*           7FA8     /1  [R4]                     f2
|         a!,n            EE           [all]                    f2
|         n               EE           [all]                    f2
|         hl!,de          54           [R4]                     f2
)";

namespace notation = table_notation;

constexpr notation::table_measure measured = notation::measure(written_table);
constexpr int malformed_line = measured.error.line ? table_first_line + measured.error.line - 1 : 0;
static_assert(malformed_line == 0, "the row at this line of the file is malformed");
static_assert(notation::well_formed(measured.error.what));
static_assert(measured.entries == mnemonic_table_size, "mnemonic_table_size (z80cpu.h) counts the table's forms");

constexpr auto names = notation::derive_names<measured.name_bytes>(written_table);

}  // namespace

constexpr std::array<mnemonic_entry, mnemonic_table_size> mnemonic_table =
    table_notation::derive_entries<mnemonic_table_size>(written_table, names.data());

// Temporary: the rows as they were written before, to prove the derived
// entries identical in every field.
namespace {

constexpr mnemonic_entry previous_rows[] = {
    {"adc", 0x2007, 0x400, 4, 0xED4A, 0x7e, 2, 0, 0, 0, 0},  // no adc ix,ss: DD ED 4A is adc hl,bc
    {"adc", 0x84, 0x0, 1, 0x88, 0xff, 3, 0, 0, 1, 0},
    {"adc", 0x84, 0x0, 1, 0x7F88, 0x10, 3, 0, 0, 0, 0},
    {"adc", 0x200d, 0x84, 1, 0x88, 0xff, 2, 0, 0, 1, 0},
    {"adc", 0x200d, 0x84, 1, 0x7F88, 0x10, 2, 0, 0, 0, 0},
    {"adc", 0x1, 0x0, 0, 0xCE, 0xff, 2, 0, 0, 0, 0},
    {"adc", 0x200d, 0x1, 0, 0xCE, 0xff, 2, 0, 0, 0, 0},
    {"add", 0x84, 0x0, 1, 0x80, 0xff, 2, 0, 0, 1, 0},
    {"add", 0x84, 0x0, 1, 0x7F80, 0x10, 2, 0, 0, 0, 0},
    {"add", 0x2007, 0xa, 0, 0x65, 0x10, 2, 0, 0, 0, 0},
    {"add", 0x2087, 0x480, 4, 0x9, 0xff, 2, 0, 0, 0, 0},
    {"add", 0x200d, 0x84, 1, 0x80, 0xff, 3, 0, 0, 1, 0},
    {"add", 0x200d, 0x84, 1, 0x7F80, 0x10, 3, 0, 0, 0, 0},
    {"add", 0x200d, 0x1, 0, 0xC6, 0xff, 2, 0, 0, 0, 0},
    {"add", 0x6, 0x1, 0, 0x27, 0x9c, 0, 0, 0, 0, 1},
    {"add", 0x6, 0x1, 0, 0xE8, 0x80, 0, 0, 0, 0, 0},
    {"add", 0x200c, 0xb, 0, 0xEDC6, 0x10, 2, 0, 0, 0, 0},
    {"add", 0x1, 0x0, 0, 0xC6, 0xff, 2, 0, 0, 0, 0},
    {"and", 0x2087, 0x8, 0, 0xDC, 0x1c, 2, 0, 0, 0, 0},
    {"and", 0x200c, 0xb, 0, 0xEDE6, 0x10, 2, 0, 0, 0, 0},
    {"and", 0x84, 0x0, 1, 0xA0, 0xff, 3, 0, 0, 1, 0},
    {"and", 0x84, 0x0, 1, 0x7FA0, 0x10, 3, 0, 0, 0, 0},
    {"and", 0x200d, 0x84, 1, 0xA0, 0xff, 2, 0, 0, 1, 0},
    {"and", 0x200d, 0x84, 1, 0x7FA0, 0x10, 2, 0, 0, 0, 0},
    {"and", 0x200d, 0x1, 0, 0xE6, 0xff, 2, 0, 0, 0, 0},
    {"and", 0x1, 0x0, 0, 0xE6, 0xff, 2, 0, 0, 0, 0},
    {"bit", 0x15, 0x6084, 7, 0xCB40, 0xfe, 3, 0, 0, 0, 0},
    {"bool", 0x2087, 0x0, 0, 0xCC, 0x1c, 2, 0, 0, 0, 0},
    {"call", 0x12, 0x2, 5, 0xC4, 0xff, 0, 0, 0, 0, 0},
    {"call", 0xc7, 0x0, 10, 0xEDEA, 0x10, 0, 0, 0, 0, 0},  // ED EA, DD EA, FD EA
    {"call", 0x2, 0x0, 0, 0xCD, 0xff, 0, 0, 0, 0, 0},
    {"cbm", 0x1, 0x0, 0, 0xED00, 0x10, 1, 0, 0, 0, 0},
    {"ccf", 0x0, 0x0, 0, 0x3F, 0xff, 2, 0, 0, 0, 0},
    {"clr", 0x2007, 0x0, 0, 0xBF, 0x10, 2, 0, 0, 0, 0},
    {"copy", 0x0, 0x0, 0, 0xED80, 0x10, 0, 0, 0, 0, 0},
    {"copyr", 0x0, 0x0, 0, 0xED88, 0x10, 0, 0, 0, 0, 0},
    {"convc", 0x25, 0x0, 12, 0xED0E, 0x10, 0, 0, 0, 0, 0},
    {"convd", 0x25, 0x0, 12, 0xED0F, 0x10, 0, 0, 0, 0, 0},
    {"cp", 0x84, 0x0, 1, 0xB8, 0xff, 3, 0, 0, 1, 0},
    {"cp", 0x84, 0x0, 1, 0x7FB8, 0x10, 3, 0, 0, 0, 0},
    {"cp", 0x200d, 0x84, 1, 0xB8, 0xff, 3, 0, 0, 1, 0},
    {"cp", 0x200d, 0x84, 1, 0x7FB8, 0x10, 3, 0, 0, 0, 0},
    {"cp", 0x200d, 0x1, 0, 0xFE, 0xff, 3, 0, 0, 0, 0},
    {"cp", 0x1, 0x0, 0, 0xFE, 0xff, 2, 0, 0, 0, 0},
    {"cp", 0x200c, 0xb, 0, 0xED58, 0x10, 2, 0, 0, 0, 0},
    {"cp", 0x2007, 0x8, 0, 0xED48, 0x10, 2, 0, 0, 0, 0},
    {"cp", 0x2007, 0x1, 0, 0x48, 0x10, 2, 0, 0, 0, 0},
    {"cpd", 0x0, 0x0, 0, 0xEDA9, 0x7e, 0, 2, 2, 2, 0},
    {"cpdr", 0x0, 0x0, 0, 0xEDB9, 0x7e, 0, 2, 2, 2, 0},
    {"cpi", 0x0, 0x0, 0, 0xEDA1, 0x7e, 0, 2, 2, 2, 0},
    {"cpir", 0x0, 0x0, 0, 0xEDB1, 0x7e, 0, 2, 2, 2, 0},
    {"cpl", 0x0, 0x0, 0, 0x2F, 0xff, 2, 0, 0, 0, 0},
    {"daa", 0x0, 0x0, 0, 0x27, 0xe3, 0, 0, 0, 0, 0},
    {"dec", 0x2084, 0x0, 2, 0x5, 0xff, 3, 0, 0, 0, 0},
    {"dec", 0x2480, 0x0, 4, 0xB, 0xff, 2, 0, 0, 0, 0},
    {"di", 0x0, 0x0, 0, 0xF3, 0xe3, 2, 0, 0, 0, 0},
    {"djnz", 0x1, 0x0, 6, 0x10, 0x7e, 2, 0, 0, 0, 0},
    {"dwjnz", 0x1, 0x0, 6, 0xED10, 0x10, 2, 0, 0, 0, 0},
    {"ei", 0x0, 0x0, 0, 0xFB, 0xe3, 0, 0, 0, 0, 0},
    {"ex", 0x5, 0x105, 0, 0x8, 0x7e, 4, 0, 0, 0, 0},
    {"ex", 0x9, 0x7, 0, 0xB3, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0x9, 0x107, 0, 0x76B3, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0x109, 0x7, 0, 0xED74, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0x109, 0x107, 0, 0x76ED74, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0x8, 0x2007, 0, 0xEB, 0x7f, 2, 0, 0, 0, 0},
    {"ex", 0x8, 0x107, 0, 0x76EB, 0x1c, 4, 0, 0, 0, 0},
    {"ex", 0x108, 0x2007, 0, 0xE3, 0x1c, 2, 0, 0, 0, 0},
    {"ex", 0x108, 0x107, 0, 0x76E3, 0x1c, 4, 0, 0, 0, 0},
    {"ex", 0xc, 0xb, 0, 0xB4, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0x10a, 0x7, 0, 0xED7C, 0x10, 0, 0, 0, 0, 0},
    {"ex", 0xa, 0x7, 0, 0xB9, 0x10, 2, 0, 0, 0, 0},
    {"ex", 0x46, 0x2087, 0, 0xE3, 0x7f, 2, 1, 1, 1, 0},  // E3 locks the Game Boy CPU
    {"ex", 0x46, 0x2087, 0, 0xED54, 0x1c, 2, 0, 0, 0, 0},
    {"exp", 0x0, 0x0, 0, 0xEDD9, 0x10, 0, 0, 0, 0, 0},
    {"exx", 0x0, 0x0, 0, 0xD9, 0x7e, 4, 0, 0, 0, 0},
    {"flag", 0x12, 0x7, 5, 0xEDC4, 0x10, 0, 0, 0, 0, 0},
    {"flag", 0x13, 0x7, 5, 0xEDA4, 0x10, 0, 0, 0, 0, 0},
    {"fsyscall", 0x0, 0x0, 0, 0xED55, 0x10, 0, 0, 0, 0, 0},
    {"halt", 0x0, 0x0, 0, 0x76, 0xe3, 0, 0, 0, 0, 0},
    {"ibox", 0x200d, 0x0, 0, 0xED12, 0x10, 2, 0, 0, 0, 0},
    {"idet", 0x0, 0x0, 0, 0x5B, 0x18, 0, 0, 0, 0, 0},
    {"im", 0x15, 0x0, 9, 0xED46, 0x62, 0, 0, 0, 0, 0},
    {"in", 0x4, 0x11, 2, 0xED40, 0x62, 0, 0, 0, 0, 0},
    {"in", 0xd, 0x16, 0, 0xDB, 0x63, 0, 0, 0, 0, 0},
    {"in", 0x11, 0x0, 0, 0xED70, 0x02, 0, 0, 0, 0, 0},  // the Z180 traps ED 70 and ED 71
    {"in", 0x10, 0x11, 0, 0xED70, 0x02, 0, 0, 0, 0, 0},
    {"in0", 0x4, 0x16, 2, 0xED00, 0x60, 0, 0, 0, 0, 0},
    {"inc", 0x84, 0x0, 2, 0x4, 0xff, 2, 0, 0, 0, 0},
    {"inc", 0x480, 0x0, 4, 0x3, 0xff, 2, 0, 0, 0, 0},
    {"ind", 0x0, 0x0, 0, 0xEDAA, 0x62, 0, 0, 0, 0, 0},
    {"indr", 0x0, 0x0, 0, 0xEDBA, 0x62, 0, 0, 0, 0, 0},
    {"ini", 0x0, 0x0, 0, 0xEDA2, 0x62, 0, 0, 0, 0, 0},
    {"inir", 0x0, 0x0, 0, 0xEDB2, 0x62, 0, 0, 0, 0, 0},
    {"ipres", 0x0, 0x0, 0, 0xED5D, 0x1c, 0, 0, 0, 0, 0},  // ED 54 is ex (sp),hl
    {"ipset", 0x15, 0x0, 11, 0xED46, 0x1c, 0, 0, 0, 0, 0},
    {"jr", 0x12, 0x1, 6, 0x20, 0xfe, 0, 0, 0, 0, 0},  // the 8080 runs 18 20 28 30 38 as nop
    {"jr", 0x13, 0x1, 6, 0xA0, 0x10, 0, 0, 0, 0, 0},
    {"jr", 0x1, 0x0, 6, 0x18, 0xfe, 0, 0, 0, 0, 0},
    {"jre", 0x13, 0x2, 6, 0xEDA3, 0x10, 0, 0, 0, 0, 0},
    {"jre", 0x12, 0x2, 6, 0xEDC3, 0x10, 0, 0, 0, 0, 0},
    {"jre", 0x2, 0x0, 6, 0x98, 0x10, 0, 0, 0, 0, 0},
    {"jp", 0x12, 0x2, 5, 0xC2, 0xff, 0, 0, 0, 0, 0},
    {"jp", 0x13, 0x2, 5, 0xA2, 0x10, 0, 0, 0, 0, 0},
    {"jp", 0xc7, 0x0, 0, 0xE9, 0xff, 0, 0, 0, 0, 0},
    {"jp", 0x87, 0x0, 0, 0xE9, 0xff, 0, 0, 0, 0, 0},
    {"jp", 0x2, 0x0, 0, 0xC3, 0xff, 0, 0, 0, 0, 0},
    {"lcall", 0x19, 0x0, 0, 0xCF, 0x1c, 0, 0, 0, 0, 0},
    {"lcall", 0x1, 0x2, 0, 0xCF, 0x1c, 0, 0, 0, 0, 0},  // lcall x,mn: CF n m x
    {"ljp", 0x19, 0x0, 0, 0xC7, 0x1c, 0, 0, 0, 0, 0},
    {"ljp", 0x1, 0x2, 0, 0xC7, 0x1c, 0, 0, 0, 0, 0},  // ljp x,mn: C7 n m x
    {"ld", 0x49, 0xd, 0, 0x2, 0xff, 1, 0, 0, 0, 0},
    {"ld", 0x48, 0xd, 0, 0x12, 0xff, 1, 0, 0, 0, 0},
    // On the Rabbit 4000 the one byte 7F is the prefix of the 7F page.
    {"ld", 0x200d, 0xd, 0, 0x7F, 0xff, 2, 0, 0, 1, 0},
    {"ld", 0x200d, 0xd, 0, 0x7F7F, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2084, 0x84, 3, 0x40, 0xff, 11, 0, 0, 1, 0},
    {"ld", 0x2084, 0x84, 3, 0x7F40, 0x10, 11, 0, 0, 0, 0},
    {"ld", 0x1100, 0x9, 4, 0xED49, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x1100, 0x8, 4, 0xED41, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x2007, 0x9, 0, 0x81, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2009, 0x7, 0, 0x91, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2007, 0x8, 0, 0xA1, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2008, 0x7, 0, 0xB1, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2087, 0x246, 0, 0xC4, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x246, 0x87, 0, 0xD4, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x2007, 0x23, 0, 0xDD7C, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x2007, 0x24, 0, 0xFD7C, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x23, 0x7, 0, 0xDD7D, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x24, 0x7, 0, 0xFD7D, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x2007, 0x263, 13, 0xE4, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x2007, 0x264, 13, 0xFDE4, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x2007, 0x247, 13, 0xDDE4, 0x1c, 2, 0, 0, 0, 0},
    {"ld", 0x263, 0x7, 13, 0xF4, 0x1c, 1, 0, 0, 0, 0},
    {"ld", 0x264, 0x7, 13, 0xFDF4, 0x1c, 1, 0, 0, 0, 0},
    {"ld", 0x247, 0x7, 0, 0xDDF4, 0x1c, 1, 0, 0, 0, 0},
    {"ld", 0x2087, 0x14, 0, 0x2A, 0x7f, 3, 0, 0, 0, 0},
    {"ld", 0x2480, 0x14, 4, 0xED4B, 0x7e, 3, 0, 0, 0, 0},
    {"ld", 0x200d, 0x10065, 12, 0x8B, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200d, 0x265, 12, 0x8D, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x10065, 0xd, 12, 0x8C, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0xd, 12, 0x8E, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x2007, 0x20065, 12, 0xED06, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x20065, 0x7, 12, 0xED07, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x2007, 0x10046, 12, 0xEDFE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2007, 0x265, 12, 0x85, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x265, 0x7, 12, 0x86, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x246, 12, 0xED04, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x246, 0x25, 12, 0xED05, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200b, 0x47, 0, 0xDD1A, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x47, 0xb, 0, 0xDD1B, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200b, 0x14, 0, 0x93, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x14, 0xb, 0, 0x83, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200b, 0x1, 0, 0xA3, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x10046, 0, 0xDDFE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x246, 0, 0xDDEE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x263, 0, 0xDDCE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x264, 0, 0xDDDE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x263, 0xb, 0, 0xDDCF, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x264, 0xb, 0, 0xDDDF, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x10046, 0xb, 0, 0xDDFF, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x246, 0xb, 0, 0xDDEF, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200b, 0x10065, 12, 0xDD0C, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x265, 12, 0xDD0E, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200b, 0x25, 12, 0xDDCD, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x10065, 0xb, 12, 0xDD0D, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0xb, 12, 0xDD0F, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0xb, 12, 0xDD8D, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200c, 0x47, 0, 0xFD1A, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x47, 0xc, 0, 0xFD1B, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200c, 0x14, 0, 0x94, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x14, 0xc, 0, 0x84, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200c, 0x1, 0, 0xA4, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200c, 0x10046, 0, 0xFDFE, 0x10, 2, 0, 0, 0, 0},  // jkhl takes FD, bcde DD
    {"ld", 0x200c, 0x246, 0, 0xFDEE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200c, 0x263, 0, 0xFDCE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200c, 0x264, 0, 0xFDDE, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x263, 0xc, 0, 0xFDCF, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x264, 0xc, 0, 0xFDDF, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x10046, 0xc, 0, 0xFDFF, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x246, 0xc, 0, 0xFDEF, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200c, 0x10065, 12, 0xFD0C, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200c, 0x265, 12, 0xFD0E, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x200c, 0x25, 12, 0xFDCD, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x10065, 0xc, 12, 0xFD0D, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0xc, 12, 0xFD0F, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0xc, 12, 0xFD8D, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x10065, 14, 0x6D0A, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x265, 14, 0x6D08, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x10025, 14, 0x6D0E, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x40025, 14, 0x6D06, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x80025, 14, 0x6D04, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x100025, 14, 0x6D05, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x25, 14, 0x6D07, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x225, 14, 0x6D0C, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x2009, 0x10065, 12, 0x6D02, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2009, 0x265, 12, 0x6D00, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x10065, 0x9, 12, 0x6D03, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0x9, 12, 0x6D01, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x2008, 0x10065, 12, 0x6D42, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x2008, 0x265, 12, 0x6D40, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x10065, 0x8, 12, 0x6D43, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0x8, 12, 0x6D41, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x23, 0x10065, 12, 0x6D82, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x23, 0x265, 12, 0x6D80, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x10065, 0x23, 12, 0x6D83, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0x23, 12, 0x6D81, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x24, 0x10065, 12, 0x6DC2, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x24, 0x265, 12, 0x6DC0, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x10065, 0x24, 12, 0x6DC3, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0x24, 12, 0x6DC1, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x10065, 0x25, 14, 0x6D0B, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x265, 0x25, 14, 0x6D09, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x20, 12, 0xED0C, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x25, 0x10067, 12, 0xED01, 0x10, 0, 0, 0, 0, 0},  // ld pd,(htr+hl)
    {"ld", 0xd, 0x8063, 0, 0xDD06, 0x10, 1, 0, 0, 0, 0},     // ld a,(ix+a)
    {"ld", 0xd, 0x8064, 0, 0xFD06, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x18, 0xd, 0, 0xED67, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0xd, 0x18, 0, 0xED77, 0x1c, 0, 0, 0, 0, 0},
    {"ld", 0x7, 0x28, 0, 0x9F, 0x10, 0, 0, 0, 0, 0},  // ld hl,lxpc
    {"ld", 0x28, 0x7, 0, 0x97, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x27, 0xd, 0, 0xED40, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0xd, 0x27, 0, 0xED50, 0x10, 0, 0, 0, 0, 0},
    {"ld", 0x200a, 0x2, 0, 0xA9, 0x10, 2, 0, 0, 0, 0},
    {"ld", 0x14, 0xa, 0, 0x89, 0x10, 1, 0, 0, 0, 0},
    {"ld", 0x200a, 0x14, 0, 0x99, 0x10, 3, 0, 0, 0, 0},
    {"ld", 0x200d, 0x49, 0, 0xA, 0xff, 3, 0, 0, 0, 0},
    {"ld", 0x200d, 0x48, 0, 0x1A, 0xff, 3, 0, 0, 0, 0},
    {"ld", 0x200d, 0x14, 0, 0x3A, 0xff, 3, 0, 0, 0, 1},
    {"ld", 0xd, 0x14, 0, 0xFA, 0x80, 3, 0, 0, 0, 0},
    {"ld", 0x200d, 0xf, 0, 0xED57, 0x7e, 2, 0, 0, 0, 0},
    {"ld", 0x200d, 0xe, 0, 0xED5F, 0x7e, 2, 0, 0, 0, 0},
    {"ld", 0x2084, 0x1, 2, 0x6, 0xff, 11, 0, 0, 0, 0},
    {"ld", 0x6, 0x87, 0, 0xF9, 0xff, 0, 0, 0, 0, 0},
    {"ld", 0x2480, 0x2, 4, 0x1, 0xff, 2, 0, 0, 0, 0},
    {"ld", 0xe, 0xd, 0, 0xED4F, 0x7e, 2, 0, 0, 0, 0},
    {"ld", 0xf, 0xd, 0, 0xED47, 0x7e, 2, 0, 0, 0, 0},
    {"ld", 0x11, 0xd, 0, 0xE2, 0x80, 0, 0, 0, 0, 0},
    {"ld", 0xd, 0x11, 0, 0xF2, 0x80, 0, 0, 0, 0, 0},
    {"ld", 0x6a, 0xd, 0, 0x22, 0x80, 0, 0, 0, 0, 0},   // ld (hl+),a
    {"ld", 0x6b, 0xd, 0, 0x32, 0x80, 0, 0, 0, 0, 0},   // ld (hl-),a
    {"ld", 0xd, 0x6a, 0, 0x2A, 0x80, 0, 0, 0, 0, 0},
    {"ld", 0xd, 0x6b, 0, 0x3A, 0x80, 0, 0, 0, 0, 0},
    {"ld", 0x7, 0x206, 0, 0xF8, 0x80, 0, 0, 0, 0, 0},  // ld hl,sp+e
    {"ld", 0x14, 0x6, 0, 0xED73, 0xfe, 1, 0, 0, 0, 1},
    {"ld", 0x14, 0x6, 0, 0x8, 0x80, 0, 0, 0, 0, 0},
    {"ld", 0x14, 0x87, 0, 0x22, 0x7f, 1, 0, 0, 0, 0},
    {"ld", 0x14, 0x400, 4, 0xED43, 0x7e, 1, 0, 0, 0, 0},
    {"ld", 0x14, 0xd, 0, 0x32, 0xff, 1, 0, 0, 0, 1},
    {"ld", 0x14, 0xd, 0, 0xEA, 0x80, 0, 0, 0, 0, 0},
    {"ldd", 0x0, 0x0, 0, 0xEDA8, 0x7e, 1, 0, 0, 0, 0},
    {"ldd", 0xd, 0x47, 0, 0x3A, 0x80, 0, 0, 0, 0, 0},
    {"ldd", 0x47, 0xd, 0, 0x32, 0x80, 0, 0, 0, 0, 0},
    {"lddr", 0x0, 0x0, 0, 0xEDB8, 0x7e, 1, 0, 0, 0, 0},
    {"lddsr", 0x0, 0x0, 0, 0xED98, 0x18, 1, 0, 0, 0, 0},
    {"ldf", 0x21, 0xd, 0, 0x8A, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x9, 0, 0xED0B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x8, 0, 0xED1B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x23, 0, 0xED2B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x24, 0, 0xED3B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x7, 0, 0x82, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0xb, 0, 0xDD0B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0xc, 0, 0xFD0B, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x21, 0x25, 12, 0xED09, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x200d, 0x21, 0, 0x9A, 0x10, 2, 0, 0, 0, 0},
    {"ldf", 0x2009, 0x21, 0, 0xED0A, 0x10, 2, 0, 0, 0, 0},
    {"ldf", 0x2008, 0x21, 0, 0xED1A, 0x10, 2, 0, 0, 0, 0},
    {"ldf", 0x23, 0x21, 0, 0xED2A, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x24, 0x21, 0, 0xED3A, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x2007, 0x21, 0, 0x92, 0x10, 2, 0, 0, 0, 0},
    {"ldf", 0x200b, 0x21, 0, 0xDD0A, 0x10, 0, 0, 0, 0, 0},
    {"ldf", 0x200c, 0x21, 0, 0xFD0A, 0x10, 2, 0, 0, 0, 0},
    {"ldf", 0x25, 0x21, 12, 0xED08, 0x10, 0, 0, 0, 0, 0},
    {"ldh", 0x29, 0xd, 0, 0xE0, 0x80, 0, 0, 0, 0, 0},  // ldh ($ff44),a is E0 44
    {"ldh", 0xd, 0x29, 0, 0xF0, 0x80, 0, 0, 0, 0, 0},
    {"ldh", 0x11, 0xd, 0, 0xE2, 0x80, 0, 0, 0, 0, 0},
    {"ldh", 0xd, 0x11, 0, 0xF2, 0x80, 0, 0, 0, 0, 0},
    {"ldhl", 0x6, 0x1, 0, 0xF8, 0x80, 0, 0, 0, 0, 0},
    {"ldi", 0x0, 0x0, 0, 0xEDA0, 0x7e, 1, 0, 0, 0, 0},
    {"ldi", 0xd, 0x47, 0, 0x2A, 0x80, 0, 0, 0, 0, 0},
    {"ldi", 0x47, 0xd, 0, 0x22, 0x80, 0, 0, 0, 0, 0},
    {"ldir", 0x0, 0x0, 0, 0xEDB0, 0x7e, 1, 0, 0, 0, 0},
    {"ldisr", 0x0, 0x0, 0, 0xED90, 0x18, 1, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x8, 12, 0xDD8F, 0x10, 2, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x7, 12, 0xFD8F, 0x10, 2, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x23, 12, 0xDD8C, 0x10, 2, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x24, 12, 0xFD8C, 0x10, 2, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x2, 12, 0xED0D, 0x10, 2, 0, 0, 0, 0},
    {"ldl", 0x2025, 0x246, 12, 0xED03, 0x10, 2, 0, 0, 0, 0},
    {"ldp", 0xc7, 0x7, 10, 0xED64, 0x1c, 0, 0, 0, 0, 0},
    {"ldp", 0x14, 0x87, 10, 0xED65, 0x1c, 0, 0, 0, 0, 0},
    {"ldp", 0x7, 0xc7, 10, 0xED6C, 0x1c, 0, 0, 0, 0, 0},
    {"ldp", 0x87, 0x14, 10, 0xED6D, 0x1c, 0, 0, 0, 0, 0},
    {"llcall", 0x4c, 0x0, 0, 0xEDFA, 0x10, 0, 0, 0, 0, 0},  // llcall (jkhl)
    {"llcall", 0x2, 0x2, 0, 0x8F, 0x10, 0, 0, 0, 0, 0},     // llcall lxpc,mn: 8F n m xl xh
    {"lljp", 0x12, 0x2, 5, 0xEDC2, 0x10, 0, 0, 0, 0, 0, 0x2},  // lljp cc,lxpc,mn
    {"lljp", 0x13, 0x2, 5, 0xEDA2, 0x10, 0, 0, 0, 0, 0, 0x2},
    {"lljp", 0x2, 0x2, 0, 0x87, 0x10, 0, 0, 0, 0, 0},
    {"llret", 0x0, 0x0, 0, 0xED8B, 0x10, 0, 0, 0, 0, 0},
    {"lret", 0x0, 0x0, 0, 0xED45, 0x1c, 0, 0, 0, 0, 0},
    {"lsddr", 0x0, 0x0, 0, 0xEDD8, 0x18, 1, 0, 0, 0, 0},
    {"lsidr", 0x0, 0x0, 0, 0xEDD0, 0x18, 1, 0, 0, 0, 0},
    {"lsir", 0x0, 0x0, 0, 0xEDF0, 0x18, 1, 0, 0, 0, 0},
    {"lsdr", 0x0, 0x0, 0, 0xEDF8, 0x18, 1, 0, 0, 0, 0},
    {"mlt", 0x400, 0x0, 4, 0xED4C, 0x60, 0, 0, 0, 0, 0},  // the Zilog and Hitachi name of mult
    {"mul", 0x0, 0x0, 0, 0xF7, 0x1c, 0, 0, 0, 0, 0},
    {"mult", 0x400, 0x0, 4, 0xED4C, 0x60, 0, 0, 0, 0, 0},
    {"mulu", 0x0, 0x0, 0, 0xA7, 0x10, 0, 0, 0, 0, 0},
    {"neg", 0x0, 0x0, 0, 0xED44, 0x7e, 2, 0, 0, 0, 0},
    {"neg", 0x2007, 0x0, 0, 0x4D, 0x10, 2, 0, 0, 0, 0},
    {"neg", 0xc, 0x0, 0, 0xFD4D, 0x10, 0, 0, 0, 0, 0},
    {"neg", 0xb, 0x0, 0, 0xDD4D, 0x10, 0, 0, 0, 0, 0},
    {"nop", 0x0, 0x0, 0, 0x0, 0xff, 0, 0, 0, 0, 0},
    {"or", 0x84, 0x0, 1, 0xB0, 0xff, 3, 0, 0, 1, 0},
    {"or", 0x84, 0x0, 1, 0x7FB0, 0x10, 3, 0, 0, 0, 0},
    {"or", 0x200d, 0x84, 1, 0xB0, 0xff, 3, 0, 0, 1, 0},
    {"or", 0x200d, 0x84, 1, 0x7FB0, 0x10, 3, 0, 0, 0, 0},
    {"or", 0x200d, 0x1, 0, 0xF6, 0xff, 2, 0, 0, 0, 0},
    {"or", 0x1, 0x0, 0, 0xF6, 0xff, 2, 0, 0, 0, 0},
    {"or", 0x2087, 0x8, 0, 0xEC, 0x1c, 2, 0, 0, 0, 0},
    {"or", 0x200c, 0xb, 0, 0xEDF6, 0x10, 2, 0, 0, 0, 0},
    {"otdm", 0x0, 0x0, 0, 0xED8B, 0x60, 0, 0, 0, 0, 0},
    {"otdmr", 0x0, 0x0, 0, 0xED9B, 0x60, 0, 0, 0, 0, 0},
    {"otdr", 0x0, 0x0, 0, 0xEDBB, 0x62, 0, 0, 0, 0, 0},
    {"otim", 0x0, 0x0, 0, 0xED83, 0x20, 0, 0, 0, 0, 0},
    {"otimr", 0x0, 0x0, 0, 0xED93, 0x20, 0, 0, 0, 0, 0},
    {"otir", 0x0, 0x0, 0, 0xEDB3, 0x62, 0, 0, 0, 0, 0},
    {"out", 0x11, 0x4, 2, 0xED41, 0x62, 0, 0, 0, 0, 0},
    {"out", 0x11, 0x0, 0, 0xED71, 0x02, 0, 0, 0, 0, 0},
    {"out", 0x11, 0x10, 0, 0xED71, 0x02, 0, 0, 0, 0, 0},
    {"out", 0x11, 0x15, 15, 0xED71, 0x02, 0, 0, 0, 0, 0},
    {"out", 0x16, 0xd, 0, 0xD3, 0x63, 0, 0, 0, 0, 0},
    {"out0", 0x16, 0x4, 2, 0xED01, 0x60, 0, 0, 0, 0, 0},
    {"outd", 0x0, 0x0, 0, 0xEDAB, 0x62, 0, 0, 0, 0, 0},
    {"outi", 0x0, 0x0, 0, 0xEDA3, 0x62, 0, 0, 0, 0, 0},
    {"pop", 0x2880, 0x0, 4, 0xC1, 0xff, 2, 0, 0, 0, 0},
    {"pop", 0x17, 0x0, 0, 0xED7E, 0x1c, 0, 0, 0, 0, 0},
    {"pop", 0x200b, 0x0, 0, 0xDDF1, 0x10, 2, 0, 0, 0, 0},
    {"pop", 0x200c, 0x0, 0, 0xFDF1, 0x10, 2, 0, 0, 0, 0},
    {"pop", 0x26, 0x0, 0, 0xED6E, 0x18, 0, 0, 0, 0, 0},  // 3000A and 4000; ED 6F is setusr
    {"pop", 0x25, 0x0, 12, 0xEDC1, 0x10, 0, 0, 0, 0, 0},
    {"push", 0x880, 0x0, 4, 0xC5, 0xff, 2, 0, 0, 0, 0},  // altd selects destinations: no push bc'
    {"push", 0x17, 0x0, 0, 0xED76, 0x1c, 0, 0, 0, 0, 0},
    {"push", 0xb, 0x0, 0, 0xDDF5, 0x10, 2, 0, 0, 0, 0},
    {"push", 0xc, 0x0, 0, 0xFDF5, 0x10, 2, 0, 0, 0, 0},
    {"push", 0x25, 0x0, 12, 0xEDC5, 0x10, 0, 0, 0, 0, 0},
    {"push", 0x26, 0x0, 0, 0xED66, 0x18, 0, 0, 0, 0, 0},
    {"push", 0x2, 0x0, 0, 0xEDA5, 0x10, 0, 0, 0, 0, 0},
    {"rdmode", 0x0, 0x0, 0, 0xED7F, 0x18, 0, 0, 0, 0, 0},
    {"res", 0x15, 0x2084, 7, 0xCB80, 0xfe, 11, 0, 0, 0, 0},
    {"ret", 0x0, 0x0, 0, 0xC9, 0xff, 0, 0, 0, 0, 0},
    {"ret", 0x12, 0x0, 5, 0xC0, 0xff, 0, 0, 0, 0, 0},
    {"retn", 0x0, 0x0, 0, 0xED45, 0x62, 0, 0, 0, 0, 0},
    {"reti", 0x0, 0x0, 0, 0xED4D, 0xfe, 0, 0, 0, 0, 1},
    {"reti", 0x0, 0x0, 0, 0xD9, 0x80, 0, 0, 0, 0, 0},
    {"rl", 0x2084, 0x0, 1, 0xCB10, 0xfe, 3, 0, 0, 0, 0},
    {"rl", 0x2009, 0x0, 0, 0x62, 0x10, 2, 0, 0, 0, 0},
    {"rl", 0x2008, 0x0, 0, 0xF3, 0x1c, 2, 0, 0, 0, 0},
    {"rl", 0x2007, 0x0, 0, 0x42, 0x10, 2, 0, 0, 0, 0},
    {"rl", 0x15, 0xb, 16, 0xDD68, 0x10, 0, 0, 0, 0, 0},  // rl 1|2|4,bcde
    {"rl", 0x15, 0xc, 16, 0xFD68, 0x10, 0, 0, 0, 0, 0},
    {"rla", 0x0, 0x0, 0, 0x17, 0xff, 2, 0, 0, 0, 0},
    {"rlb", 0xd, 0xb, 0, 0xDD6F, 0x10, 0, 0, 0, 0, 0},
    {"rlb", 0xd, 0xc, 0, 0xFD6F, 0x10, 0, 0, 0, 0, 0},
    {"rlc", 0x2084, 0x0, 1, 0xCB00, 0xfe, 2, 0, 0, 0, 0},
    {"rlc", 0x2008, 0x0, 0, 0x50, 0x10, 2, 0, 0, 0, 0},
    {"rlc", 0x2009, 0x0, 0, 0x60, 0x10, 2, 0, 0, 0, 0},
    {"rlc", 0x15, 0xb, 17, 0xDD48, 0x10, 0, 0, 0, 0, 0},  // rlc 1|2|4|8,bcde
    {"rlc", 0x15, 0xc, 17, 0xFD48, 0x10, 0, 0, 0, 0, 0},
    {"rlca", 0x0, 0x0, 0, 0x7, 0xff, 2, 0, 0, 0, 0},
    {"rld", 0x0, 0x0, 0, 0xED6F, 0x7e, 0, 2, 2, 2, 0},
    {"rr", 0x2084, 0x0, 1, 0xCB18, 0xfe, 3, 0, 0, 0, 0},
    {"rr", 0x2008, 0x0, 0, 0xFB, 0x1c, 2, 0, 0, 0, 0},
    {"rr", 0x2009, 0x0, 0, 0x63, 0x10, 2, 0, 0, 0, 0},
    {"rr", 0x2087, 0x0, 0, 0xFC, 0x1c, 2, 0, 0, 0, 0},
    {"rr", 0x15, 0xb, 16, 0xDD78, 0x10, 0, 0, 0, 0, 0},
    {"rr", 0x15, 0xc, 16, 0xFD78, 0x10, 0, 0, 0, 0, 0},
    {"rra", 0x0, 0x0, 0, 0x1F, 0xff, 2, 0, 0, 0, 0},
    {"rrb", 0xd, 0xb, 0, 0xDD7F, 0x10, 0, 0, 0, 0, 0},
    {"rrb", 0xd, 0xc, 0, 0xFD7F, 0x10, 0, 0, 0, 0, 0},
    {"rrc", 0x2084, 0x0, 1, 0xCB08, 0xfe, 2, 0, 0, 0, 0},
    {"rrc", 0x2009, 0x0, 0, 0x61, 0x10, 2, 0, 0, 0, 0},
    {"rrc", 0x2008, 0x0, 0, 0x51, 0x10, 2, 0, 0, 0, 0},
    {"rrc", 0x15, 0xb, 17, 0xDD58, 0x10, 0, 0, 0, 0, 0},
    {"rrc", 0x15, 0xc, 17, 0xFD58, 0x10, 0, 0, 0, 0, 0},
    {"rrca", 0x0, 0x0, 0, 0xF, 0xff, 2, 0, 0, 0, 0},
    {"rrd", 0x0, 0x0, 0, 0xED67, 0x7e, 0, 2, 2, 2, 0},
    {"rst", 0x15, 0x0, 8, 0xC7, 0xff, 0, 0, 0, 0, 0},
    {"sbc", 0x84, 0x0, 1, 0x98, 0xff, 3, 0, 0, 1, 0},
    {"sbc", 0x84, 0x0, 1, 0x7F98, 0x10, 3, 0, 0, 0, 0},
    {"sbc", 0x200d, 0x84, 1, 0x98, 0xff, 2, 0, 0, 1, 0},
    {"sbc", 0x200d, 0x84, 1, 0x7F98, 0x10, 2, 0, 0, 0, 0},
    {"sbc", 0x200d, 0x1, 0, 0xDE, 0xff, 2, 0, 0, 0, 0},
    {"sbc", 0x1, 0x0, 0, 0xDE, 0xff, 2, 0, 0, 0, 0},
    {"sbc", 0x2007, 0x400, 4, 0xED42, 0x7e, 2, 0, 0, 0, 0},  // no sbc ix,ss either
    {"sbox", 0xd, 0x0, 0, 0xED02, 0x10, 2, 0, 0, 0, 0},
    {"scf", 0x0, 0x0, 0, 0x37, 0xff, 2, 0, 0, 0, 0},
    {"set", 0x15, 0x2084, 7, 0xCBC0, 0xfe, 11, 0, 0, 0, 0},
    {"setsysp", 0x2, 0x0, 0, 0xEDB1, 0x10, 0, 0, 0, 0, 0},
    {"setusr", 0x0, 0x0, 0, 0xED6F, 0x18, 0, 0, 0, 0, 0},
    {"setusrp", 0x2, 0x0, 0, 0xEDB5, 0x10, 0, 0, 0, 0, 0},
    {"sla", 0x84, 0x0, 1, 0xCB20, 0xfe, 2, 0, 0, 0, 0},
    {"sla", 0x15, 0xb, 16, 0xDD88, 0x10, 0, 0, 0, 0, 0},
    {"sla", 0x15, 0xc, 16, 0xFD88, 0x10, 0, 0, 0, 0, 0},
    {"sll", 0x84, 0x0, 1, 0xCB30, 0x02, 0, 0, 0, 0, 0},
    {"sll", 0x15, 0xb, 16, 0xDDA8, 0x10, 0, 0, 0, 0, 0},
    {"sll", 0x15, 0xc, 16, 0xFDA8, 0x10, 0, 0, 0, 0, 0},
    {"slp", 0x0, 0x0, 0, 0xED76, 0x60, 0, 0, 0, 0, 0},
    {"sra", 0x2084, 0x0, 1, 0xCB28, 0xfe, 2, 0, 0, 0, 0},
    {"sra", 0x15, 0xb, 16, 0xDD98, 0x10, 0, 0, 0, 0, 0},
    {"sra", 0x15, 0xc, 16, 0xFD98, 0x10, 0, 0, 0, 0, 0},
    {"srl", 0x2084, 0x0, 1, 0xCB38, 0xfe, 2, 0, 0, 0, 0},
    {"srl", 0x15, 0xb, 16, 0xDDB8, 0x10, 0, 0, 0, 0, 0},
    {"srl", 0x15, 0xc, 16, 0xFDB8, 0x10, 0, 0, 0, 0, 0},
    {"stop", 0x0, 0x0, 0, 0x1000, 0x80, 0, 0, 0, 0, 0},  // the CPU skips the byte after 10
    {"sub", 0x2007, 0x8, 0, 0x55, 0x10, 2, 0, 0, 0, 0},
    {"sub", 0x2007, 0xa, 0, 0x45, 0x10, 2, 0, 0, 0, 0},
    {"sub", 0x200c, 0xb, 0, 0xEDD6, 0x10, 2, 0, 0, 0, 0},
    {"sub", 0x84, 0x0, 1, 0x90, 0xff, 2, 0, 0, 1, 0},
    {"sub", 0x84, 0x0, 1, 0x7F90, 0x10, 2, 0, 0, 0, 0},
    {"sub", 0x200d, 0x84, 1, 0x90, 0xff, 2, 0, 0, 1, 0},
    {"sub", 0x200d, 0x84, 1, 0x7F90, 0x10, 2, 0, 0, 0, 0},
    {"sub", 0x200d, 0x1, 0, 0xD6, 0xff, 2, 0, 0, 0, 0},
    {"sub", 0x1, 0x0, 0, 0xD6, 0xff, 2, 0, 0, 0, 0},
    {"sures", 0x0, 0x0, 0, 0xED7D, 0x18, 0, 0, 0, 0, 0},
    {"swap", 0x84, 0x0, 1, 0xCB30, 0x80, 0, 0, 0, 0, 0},
    {"syscall", 0x0, 0x0, 0, 0xED75, 0x18, 0, 0, 0, 0, 0},  // ED 65 is ldp (mn),hl
    {"sysret", 0x0, 0x0, 0, 0xED83, 0x10, 0, 0, 0, 0, 0},
    {"test", 0x87, 0x0, 0, 0x4C, 0x10, 2, 0, 0, 0, 0},
    {"test", 0x9, 0x0, 0, 0xED4C, 0x10, 2, 0, 0, 0, 0},
    {"test", 0xb, 0x0, 0, 0xDD5C, 0x10, 2, 0, 0, 0, 0},
    {"test", 0xc, 0x0, 0, 0xFD5C, 0x10, 2, 0, 0, 0, 0},
    // No indexed forms: the Z180 traps DD ED 34 (and in, out, in0, out0
    // take no index register either).
    {"tst", 0x4, 0x0, 2, 0xED04, 0x60, 0, 0, 0, 0, 0},
    {"tst", 0xd, 0x4, 2, 0xED04, 0x60, 0, 0, 0, 0, 0},
    {"tst", 0xd, 0x1, 0, 0xED64, 0x60, 0, 0, 0, 0, 0},
    {"tst", 0x1, 0x0, 0, 0xED64, 0x60, 0, 0, 0, 0, 0},
    {"tstio", 0x1, 0x0, 0, 0xED74, 0x60, 0, 0, 0, 0, 0},
    {"uma", 0x0, 0x0, 0, 0xEDC0, 0x18, 0, 0, 0, 0, 0},
    {"ums", 0x0, 0x0, 0, 0xEDC8, 0x18, 0, 0, 0, 0, 0},
    {"xor", 0x200c, 0xb, 0, 0xEDEE, 0x10, 2, 0, 0, 0, 0},
    {"xor", 0x84, 0x0, 1, 0xA8, 0xff, 2, 0, 0, 1, 0},
    {"xor", 0x84, 0x0, 1, 0x7FA8, 0x10, 2, 0, 0, 0, 0},
    {"xor", 0x200d, 0x84, 1, 0xA8, 0xff, 2, 0, 0, 1, 0},
    {"xor", 0x200d, 0x84, 1, 0x7FA8, 0x10, 2, 0, 0, 0, 0},
    {"xor", 0x200d, 0x1, 0, 0xEE, 0xff, 2, 0, 0, 0, 0},
    {"xor", 0x1, 0x0, 0, 0xEE, 0xff, 2, 0, 0, 0, 0},
    {"xor", 0x2007, 0x8, 0, 0x54, 0x10, 2, 0, 0, 0, 0},
};
static_assert(sizeof previous_rows / sizeof previous_rows[0] == mnemonic_table_size);

constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr int first_difference() {
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& a = previous_rows[i];
        const mnemonic_entry& b = mnemonic_table[static_cast<size_t>(i)];
        if (!same_text(a.name, b.name) || a.operand1 != b.operand1 || a.operand2 != b.operand2 ||
            a.operand3 != b.operand3 || a.encoding_class != b.encoding_class || a.opcode != b.opcode ||
            a.cpu_mask != b.cpu_mask || a.prefix_flags != b.prefix_flags || a.rabbit2000 != b.rabbit2000 ||
            a.rabbit3000 != b.rabbit3000 || a.rabbit4000 != b.rabbit4000 || a.gameboy != b.gameboy) {
            return i;
        }
    }
    return -1;
}
static_assert(first_difference() == -1);

}  // namespace
}  // namespace quom
