%
( Converted from: /home/user/parts/compare_left )
O1000 (PART)

N10 G90 G54
N20 T1 M6
N30 S1200 M3
N40 G0 X0 Y0
N50 G1 Z-1. F100
N60 X10.
N70 Y10.
N80 X0
N90 M30
%
