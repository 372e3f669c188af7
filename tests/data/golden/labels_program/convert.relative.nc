( Converted from: /home/user/parts/labels_program )
N0 G21 
N1 T1 M6 M3 S2000
N2 G40 
N3 M98 P1 
N4 G0 X50.0000 G40 
N5 M98 P1 L2 
N6 Z100.0000 G40 M30 
O1 
N8 G91 X10.0000 G40 
N9 Y10.0000 G40 
N10 M99 
