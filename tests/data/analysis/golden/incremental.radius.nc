( Converted from: /home/user/parts/incremental.nc )
%
O1002 (INCREMENTAL)
G21 G17 G90
G0 X10. Y10. Z5.
G1 Z-1. F200.
G91
G1 X20. F400.
G3 X10.0000 Y10.0000 R10.0000 
G1 Y15.
G2 X-10.0000 Y10.0000 R-10.0000 
I0.0000 J-5.0000 
G1 X-20. Y-5.
G90
G0 Z25.
M30
%

