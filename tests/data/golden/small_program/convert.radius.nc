( Converted from: /home/user/parts/small_program )
%
O1000 (SMALL SURFACING)
N1 T1 M6 (TOOL CHANGE)
N2 G0 X0. Y0. Z5.
N3 G1 Z-0.5 F200
N4 G1 X10.25 Y0. F300
N5 G2 X15.2500 R2.5000 F250.000 
N6 G3 X10.25 Y5. Z-0.75 R2.5
(PASS 1)
N7 G1 X0. Y5.
M30

