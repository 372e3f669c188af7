; Converted from: /home/user/parts/fixtures_cycles
BEGIN PGM XXXXXX MM
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: ORIGIN/FIXTUR,1


TOOL CALL 2 Z S1800

M03

L Z+25.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: GOTO/10,10,0
Q200 =
Q201 =
Q202 =
Q203 =
Q204 =
Q205 =
Q206 = 120.00000
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+10.0000  Y+10.0000  Z+0.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: GOTO/20,10,0
Q200 =
Q201 =
Q202 =
Q203 =
Q204 =
Q205 =
Q206 =
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+20.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: GOTO/30,10,0
Q200 =
Q201 =
Q202 =
Q203 =
Q204 =
Q205 =
Q206 = 120.00000
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+30.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: ORIGIN/FIXTUR,59


L X+0.0000  Y+0.0000  Z+5.0000  FMAX
L X+10.0000  F300.000 

CC X+10.0000  Y+10.0000  Z+5.0000 
C X+20.0000  Y+10.0000  DR+
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: ORIGIN/FIXTUR,OFF


END PGM
