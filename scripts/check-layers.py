#!/usr/bin/env python3
"""Checks that the code's layers only call and include downwards.

Layers, from the bottom: platform/ < core/ < the subsystems (mailbox/,
addrdb/, console/, winctl/) < the programs (tools/, configurator/, viewer/)
< tests/ and bench/. Two checks:

  includes  no source or header includes a header of a higher layer
            ("mailbox/x.h" from core/ fails);
  symbols   with a build directory: no static library has an undefined
            symbol that only libraries of a higher layer define (a call that
            goes up by link). The routines the mailbox engines declare in
            mailbox/program_supply.h are the one way up by design: each
            program defines them in a file of its own.

Usage: check-layers.py SOURCE_DIR [BUILD_DIR [NM]]
Prints each fault and exits 1 when there is one, else prints a summary.
"""
import os
import re
import subprocess
import sys

LAYERS = [
    ("platform/", 0),
    ("core/", 1),
    ("mailbox/", 2),
    ("addrdb/", 2),
    ("console/", 2),
    ("winctl/", 2),
    ("tools/", 3),
    ("configurator/", 3),
    ("viewer/", 3),
    ("tests/", 4),
    ("bench/", 4),
]
LAYER_NAMES = {0: "platform", 1: "core", 2: "subsystems", 3: "programs", 4: "tests"}
SUPPLY_HEADER = "mailbox/program_supply.h"
SOURCE_SUFFIXES = (".cpp", ".h", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    """The layer of a path relative to the source root, or None outside them."""
    path = path.replace(os.sep, "/")
    for prefix, layer in LAYERS:
        if path.startswith(prefix):
            return layer
    return None


def check_includes(source_dir):
    faults = []
    checked = 0
    for top, _ in LAYERS:
        for root, dirs, files in os.walk(os.path.join(source_dir, top)):
            dirs[:] = [d for d in dirs if d != "build"]
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                relative = os.path.relpath(path, source_dir)
                own = layer_of(relative)
                with open(path, encoding="latin-1") as source:
                    text = source.read()
                checked += 1
                for match in INCLUDE.finditer(text):
                    included = layer_of(match.group(1))
                    if included is not None and included > own:
                        line = text.count("\n", 0, match.start()) + 1
                        faults.append(f"{relative}:{line}: includes \"{match.group(1)}\", a header of the "
                                      f"{LAYER_NAMES[included]} layer above {LAYER_NAMES[own]}")
    return faults, checked


def supply_names(source_dir):
    """The names declared in the engines' supply header."""
    with open(os.path.join(source_dir, SUPPLY_HEADER), encoding="latin-1") as header:
        text = header.read()
    text = re.sub(r"//.*", "", text)
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    names = set(re.findall(r"\b([A-Za-z_]\w*)\s*(?:\(|;)", text))
    return {name for name in names if not name.isupper()}


def base_name(symbol):
    """A demangled symbol's name without its parameters: 'ns::f(int)' -> 'ns::f'."""
    return symbol.split("(", 1)[0].strip()


def library_symbols(nm, library):
    """(strongly defined, undefined) demangled symbols of a static library."""
    result = subprocess.run([nm, "-C", library], capture_output=True, text=True, errors="replace")
    defined, undefined = set(), set()
    for line in result.stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "TDBRG":   # code, data, bss, read-only, small data
            defined.add(parts[2])
        elif len(parts) == 2 and parts[0] == "U":
            undefined.add(parts[1])
    return defined, undefined


def check_symbols(source_dir, build_dir, nm):
    libraries = {}
    for root, dirs, files in os.walk(build_dir):
        for name in files:
            if not name.endswith(".a") or not name.startswith("lib"):
                continue
            path = os.path.join(root, name)
            layer = layer_of(os.path.relpath(root, build_dir) + "/")
            if layer is not None:
                libraries[path] = (layer, *library_symbols(nm, path))
    definers = {}
    for path, (layer, defined, _) in libraries.items():
        for symbol in defined:
            definers.setdefault(symbol, []).append((layer, path))
    allowed = supply_names(source_dir)
    faults = []
    for path, (layer, _, undefined) in sorted(libraries.items()):
        for symbol in sorted(undefined):
            found = definers.get(symbol)
            if not found or base_name(symbol) in allowed:
                continue
            if min(found)[0] > layer:
                above = ", ".join(sorted({os.path.relpath(p, build_dir) for _, p in found}))
                faults.append(f"{os.path.relpath(path, build_dir)} ({LAYER_NAMES[layer]}) calls {symbol}, "
                              f"defined only above it in {above}")
    return faults, len(libraries)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    source_dir = sys.argv[1]
    faults, sources = check_includes(source_dir)
    summary = f"{sources} sources"
    if len(sys.argv) >= 3:
        nm = sys.argv[3] if len(sys.argv) >= 4 and sys.argv[3] else "nm"
        symbol_faults, libraries = check_symbols(source_dir, sys.argv[2], nm)
        if libraries == 0:
            faults.append(f"{sys.argv[2]}: no static library found to check")
        faults += symbol_faults
        summary += f", {libraries} libraries"
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} upward include(s) or call(s)")
        return 1
    print(f"layering: {summary} checked, every include and call goes down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
