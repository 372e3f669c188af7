; Converted from: /home/user/parts/bench_smoke
BEGIN PGM XXXXXX 
; Numbers without a decimal point were read with 0 decimals assumed: X20 is 20.
; (SMALL)
BEGIN PGM 1000 

; (TOOL CHANGE)
TOOL CALL 1 Z

L Z+5.0000  FMAX
L Z-1.0000  F200.000 

L X+10.5000  Y+2.0000  F300.000 

; (PASS 1)

CC X+13.0000  Y+2.0000  Z-1.0000 
C X+15.0000  Y+7.0000  DR-
CC X+10.0000  Y+7.0000  Z-1.0000 
C X+10.0000  Y+12.0000  DR+
M02

END PGM
