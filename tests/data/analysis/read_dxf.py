#!/usr/bin/python3
"""Reads a DXF file with ezdxf and prints what a CAD program would see.

First line: "VERSION <dxfversion> AUDIT_ERRORS <n>". Then one line per
model-space entity: its type and layer, then
  LINE  start x y z, end x y z
  ARC   centre (OCS) x y z, radius, start angle, end angle, extrusion x y z,
        world point at the middle of the sweep x y z
  POINT location x y z
With "ends" after the file name, an ARC line is followed by
  ENDS  world start point x y z, world end point x y z (six decimals)
Exit code 3 when ezdxf is not installed.
"""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def fmt(values):
    return " ".join("%.4f" % v for v in values)


doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("VERSION %s AUDIT_ERRORS %d" % (doc.dxfversion, len(auditor.errors)))
for e in doc.modelspace():
    kind = e.dxftype()
    layer = e.dxf.layer.strip()
    if kind == "LINE":
        print("LINE", layer, fmt(e.dxf.start), fmt(e.dxf.end))
    elif kind == "ARC":
        start, end = e.dxf.start_angle, e.dxf.end_angle
        middle = start + ((end - start) % 360.0) / 2.0
        world = list(e.vertices([middle]))[0]
        print("ARC", layer, fmt(e.dxf.center), fmt([e.dxf.radius, start, end]),
              fmt(e.dxf.extrusion), fmt(world))
        if len(sys.argv) > 2 and sys.argv[2] == "ends":
            print("ENDS", " ".join("%.6f" % v for v in list(e.start_point) + list(e.end_point)))
    elif kind == "POINT":
        print("POINT", layer, fmt(e.dxf.location))
    else:
        print(kind, layer)
