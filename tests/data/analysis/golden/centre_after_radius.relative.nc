( Converted from: /home/user/parts/centre_after_radius.nc )
G21 G17 G90 F100.
G0 X0 Y0 Z0
G2 X10.0000 I5.0000 J0.0000
I5.0000 J0.0000
G0 Z10.
M30
