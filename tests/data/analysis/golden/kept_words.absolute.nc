( Converted from: /home/user/parts/kept_words.nc )
O1008 (WORDS OF ARC BLOCKS)
G21 G17 G90 F300.
G0 X0 Y0 Z0 A0
/G2 X10.0000 I5.0000 J0.0000
G3 X0.0000 I5.0000 J0.0000 A90. B10. C5. M8 (CUT)
G43 H2 G2 X10.0000 I5.0000 J0.0000
#1=5.
( Not converted: runs differently: turns about X0 in place of X10: G3 X[#1-5] Y0 I-#1 J0 ***********)
G3 X[#1-5] Y0 I-#1 J0
( Not converted: runs as its source again from: o101 while [#1 LT 10] ***********)
o101 while [#1 LT 10]
#1=[#1+5]
G2 X10.0000 I5.0000 J0.0000
G3 X0.0000 I5.0000 J0.0000
o101 endwhile
G2 X10.0000 I5.0000 J0.0000
( Not converted: runs differently: turns about X-5 in place of X5: #2=3. G3 X0 Y0 I-5. J0 ***********)
#2=3. G3 X0 Y0 I-5. J0
M30
