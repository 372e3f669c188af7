; Converted from: /home/user/parts/offsets_cycles
BEGIN PGM XXXXXX MM
; (OFFSETS AND CYCLES)
BEGIN PGM 1001 

TOOL CALL 1 Z S1200

; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G54 G0 X0 Y0 S1200 M3

L X+0.0000  Y+0.0000  Z+0.0000  R0 FMAX M03

L Z+25.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 201 REAMING  ; Input block: G99 G81 X10. Y10. Z-5. R2. F150.
Q200 =
Q201 =
Q202 =
Q203 =
Q204 =
Q205 =
Q206 = 150.00000
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+10.0000  Y+10.0000  FMAX
L X+20.0000  FMAX
L X+30.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G55 G0 X0 Y0

L X+0.0000  Y+0.0000  Z+25.0000  FMAX
CC X+10.0000  Y+0.0000  Z+25.0000 
C X+10.0000  Y+10.0000  DR-
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G56 G0 X0 Y0

L X+0.0000  Y+0.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G57 G0 X5. Y5.

L X+5.0000  Y+5.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G58 G0 X0 Y0

L X+0.0000  Y+0.0000  FMAX
; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: G59 G0 X1. Y1.

L X+1.0000  Y+1.0000  FMAX
CC X+1.0000  Y+11.0000  Z+25.0000 
C X+11.0000  Y+11.0000  DR+
; Cycle parameters must be completed manually ***********
CYCL DEF 200 DRILLING  ; Input block: G98 G83 X40. Y40. Z-12. R3. Q4. F100.
Q200 =
Q201 =
Q202 = 4.00000
Q203 =
Q204 =
Q205 =
Q206 = 100.00000
Q207 =
Q208 =
Q209 =
Q210 =
Q211 = 
L X+40.0000  Y+40.0000  FMAX
L X+50.0000  FMAX
M02

END PGM
