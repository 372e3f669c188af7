PARTNO BRACKET-12                                                       BRKT0010
$$ OPERATION 1 - CONTOUR                                                BRKT0020
MACHIN/MILL,1                                                           BRKT0030
UNITS/MM                                                                BRKT0040
LOADTL/3,OSETNO,3                                                       BRKT0050
SPINDL/2400,CLW                                                         BRKT0060
COOLNT/FLOOD                                                            BRKT0070
RAPID                                                                   BRKT0080
GOTO/0.000,0.000,50.000                                                 BRKT0090
FEDRAT/MMPM,300                                                         BRKT0100
GOTO/10.000,0.000,-2.000                                                BRKT0110
CIRCLE/0.000,0.000,-2.000,0.000000,0.000000,1.000000,10.000000          BRKT0120
GOTO/0.000,10.000,-2.000                                                BRKT0130
GOTO/-10.000,$                                                          BRKT0140
10.000,-2.000                                                           BRKT0150
$$                                                                      BRKT0160
GOTO/-10.000,0.000,-2.000                                               BRKT0170
PPRINT CHECK DEPTH                                                      BRKT0180
CYCLE/DRILL,DEPTH,5.000,FEEDR,100.000,CLEAR,2.000                       BRKT0190
GOTO/20.000,20.000,0.000                                                BRKT0200
GOTO/30.000,20.000,0.000                                                BRKT0210
CYCLE/OFF                                                               BRKT0220
COOLNT/OFF                                                              BRKT0230
SPINDL/OFF                                                              BRKT0240
END                                                                     BRKT0250
