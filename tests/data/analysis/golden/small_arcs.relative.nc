( Converted from: /home/user/parts/small_arcs.nc )
G21 G17 G90 F100.
G0 X10. Y0 Z0
G2 X20.0000 I5.0000 J0.0000 F200.
M30
