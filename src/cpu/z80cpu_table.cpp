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

}  // namespace quom
