%
( Converted from: /home/user/parts/compare_right )
O1000 (PART REV B)

N10 G90 G54
N20 T1 M6
N30 S1500 M3
N40 G0 X0 Y0
N50 G1 Z-1.0 F100
N55 M8
N60 X10.
N70 Y10.
N90 M30
%
