%
( Converted from: /home/user/parts/bench_smoke )
( Numbers without a decimal point were read with 0 decimals assumed: X20 is 20. )
O1000 (SMALL)
N10 T1 M6 (TOOL CHANGE)
N20 G0 X0. Y0. Z5.
N30 G1 Z-1. F200
N40 G1X10.5Y2Z-1.F300

(PASS 1)
N50 G2 X15.0000 Y7.0000 I2.5000 J0.0000 F250
N60 G3 X10.0000 Y12.0000 R5.0000
M30
