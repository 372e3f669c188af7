; Converted from: /home/user/parts/small_program
BEGIN PGM XXXXXX 
; (SMALL SURFACING)
BEGIN PGM 1000 

; (TOOL CHANGE)
TOOL CALL 1 Z

L Z+5.0000  FMAX
L Z-0.5000  F200.000 

L X+10.2500  F300.000 

CC X+12.7500  Y+0.0000  Z-0.5000 
C X+15.2500  DR-
CC X+0.0000  Y+0.0000  Z-0.7500 
C X+10.2500  Y+5.0000  Z-0.7500  DR+ ;(( Not converted: N6 G3 X10.25 Y5. Z-0.75 R2.5 ***********)
; (PASS 1)

L X+0.0000  F250.000 

M02

END PGM
