( Converted from: /home/user/parts/feed_zero.apt )
T1 M6 
M3 S1500
G1 X0.0000 Y0.0000 Z5.0000 
X10.0000 
