( Converted from: /home/user/parts/bracket )
G21 
T3 M6 
M3 S2400
M8 
G0 G43 X0.0000 Y0.0000 Z50.0000 H3 
G1 X10.0000 Z-2.0000 F300.000 
G3 X0.0000 Y10.0000 R10.0000 
G1 X-10.0000 
Y0.0000 
(CHECK DEPTH                                                      BRKT0180)
G98 G81 X20.0000 Y20.0000 Z-5.0000 R2.0000 F100.000 
X30.0000 
G80 
M9 F300.000 
M5 S2400
M30 
