( Converted from: /home/user/parts/first_goto.apt )
G17 G90
G21 
T1 M6 
G0 X0.0000 Y0.0000 Z25.0000 
G1 Z-1.0000 F200.000 
X20.0000 
G0 Z25.0000 
