; Converted from: /home/user/parts/compare_left
BEGIN PGM XXXXXX 
; (PART)
BEGIN PGM 1000 

; Cycle parameters must be completed manually ***********
CYCL DEF 7.0 DATUM SHIFT
CYCL DEF 7.1 #XXX  ; Input block: N10 G90 G54


TOOL CALL 1 Z S1200

M03

L   ; Partial conversion: N40 G0 X0 Y0 ***********)

L Z-1.0000  F100.000 

L X+10.0000 
L Y+10.0000 
L X+0.0000 
M02

END PGM
