%
( Converted from: /home/user/parts/sub_arc_rounding.nc )
O1012 (A G91 ARC CALLED TEN TIMES)
G21 G17 G90 F100.
G0 X0 Y0 Z0
M98 P102 L10
G0 Z10.
M30
O102
G91 G2 X0.84550 R0.42275
G1 X.1
G90
M99
%
