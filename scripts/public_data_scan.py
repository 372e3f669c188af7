#!/usr/bin/env python3
# Names every class or struct in the headers of the tree (outside tests/,
# bench/, third_party/ and build trees) that has public data members without
# being a plain record: a plain record is data only (no member function, no
# constructor, no private or protected part, no base); a struct with no
# private or protected part passes as well. Exits 1 when it names any.
#
#   python3 scripts/public_data_scan.py <tree> [--all]
#
# --all lists the plain records and open structs too, and always exits 0.
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
list_all = len(sys.argv) >= 3
skipped = ('tests', 'build', 'third_party', 'bench')


def strip(src):
    src = re.sub(r'//[^\n]*', '', src)
    src = re.sub(r'/\*.*?\*/', '', src, flags=re.S)
    return re.sub(r'"(\\.|[^"\\])*"', '""', src)


def outside_scan(rel):
    top = rel.parts[0]
    return top in skipped or (root / top / 'CMakeCache.txt').exists()


head = re.compile(r'\b(class|struct)\s+(\w+)\s*(final\s*)?(:[^{;]*)?\{')
named = 0
for h in sorted(root.rglob('*.h')):
    rel = h.relative_to(root)
    if outside_scan(rel):
        continue
    src = strip(h.read_text(errors='ignore'))
    for m in head.finditer(src):
        kind, name, base = m.group(1), m.group(2), m.group(4)
        i, depth, start = m.end(), 1, m.end()
        while depth and i < len(src):
            depth += {'{': 1, '}': -1}.get(src[i], 0)
            i += 1
        body = src[start:i - 1]
        # top-level statements of the body only
        flat, d = [], 0
        for ch in body:
            if ch == '{':
                d += 1
                flat.append(';' if d == 1 else '')
                continue
            if ch == '}':
                d -= 1
                continue
            if d == 0:
                flat.append(ch)
        access = 'public' if kind == 'struct' else 'private'
        data, funcs, hidden = [], 0, False
        for stmt in re.split(r'(?<=;)|(?=\b(?:public|private|protected)\s*:)', ''.join(flat)):
            s = stmt.strip()
            a = re.match(r'(public|private|protected)\s*:', s)
            if a:
                access = a.group(1)
                s = s[a.end():].strip()
                if access != 'public':
                    hidden = True
            if not s or s == ';':
                continue
            if re.match(r'(using|typedef|friend|enum|static_assert|template|class|struct)\b', s):
                continue
            if 'operator' in s or ('(' in s and not s.startswith('std::function')):
                funcs += 1
                continue
            if re.match(r'(static\s+)?(inline\s+)?(static\s+)?constexpr\b|static\b', s):
                continue
            d = s.rstrip(';').split('=')[0].strip()
            decl = re.match(
                r'(mutable\s+)?[A-Za-z_][\w:<>, *&]*[\s*&>]\w+(\s*\[[^\]]*\])*(\s*,\s*\w+)*$', d)
            if access == 'public' and s.endswith(';') and (decl or d.startswith('std::function')):
                data.append(d)
        if data:
            plain = not funcs and not hidden and not base
            allowed = plain or (kind == 'struct' and not hidden)
            if allowed and not list_all:
                continue
            if not allowed:
                named += 1
            print(f"{rel}: {kind} {name}: {'plain record' if plain else 'NOT plain'} "
                  f"({len(data)} public data {data}, {funcs} functions"
                  f"{', private part' if hidden else ''}{', base' if base else ''})")
sys.exit(1 if named and not list_all else 0)
