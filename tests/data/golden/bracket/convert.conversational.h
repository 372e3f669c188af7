; Converted from: /home/user/parts/bracket
BEGIN PGM XXXXXX MM
TOOL CALL 3 Z S2400

M03

M08

L Z+50.0000  FMAX
L X+10.0000  Z-2.0000  F300.000 

CC X+0.0000  Y+0.0000  Z-2.0000 
C X+0.0000  Y+10.0000  DR+
L X-10.0000 
L Y+0.0000 
; CHECK DEPTH                                                      BRKT0180
; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: GOTO/20.000,20.000,0.000                                                BRKT0200
Q200 =
Q201 =
Q202 =
Q203 =
Q204 =
Q205 =
Q206 = 100.00000
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+20.0000  Y+20.0000  Z+0.0000  F100.000 

; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: GOTO/30.000,20.000,0.000                                                BRKT0210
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
L X+30.0000 
M09

M05

M02

END PGM
