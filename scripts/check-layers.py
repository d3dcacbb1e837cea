#!/usr/bin/env python3
"""Checks that the code's layers only call and include downwards.

Layers, from the bottom: platform/ < core/ < the subsystems (mailbox/,
addrdb/, console/, winctl/) < the programs (tools/, configurator/, viewer/,
and each program's own sources, wherever they stand: veskar's main is in
addrdb/) < tests/ and bench/. Two checks:

  includes  no source or header includes a header of a higher layer, however
            spelled: <mailbox/x.h>, "mailbox/x.h" and "../mailbox/x.h" from
            core/ all fail (a quoted name is looked for beside the including
            file first, as the compiler does, then from the root);
  symbols   with a build directory: nothing the build links from (a static
            library, or the objects of an object library or a program) has
            an undefined symbol that only code of a higher layer defines (a
            call that goes up by link). Every definition counts, weak and
            unique ones too (template instances, inline functions, vtables);
            one emitted in several layers belongs to the lowest. A strong
            definition wins over weak ones at link time: a symbol with a
            strong definition belongs to the lowest layer that defines it
            strongly, and a weak definition or weak reference of it stands
            for a call (a core default that mailbox/ overrides goes up). Symbols are
            compared in their mangled form, so that every C++ name counts.
            The routines the mailbox engines declare in
            mailbox/program_supply.h are the one way up by design, for the
            libraries of mailbox/ only (and the programs, which define them,
            each in a file of its own).

Usage: check-layers.py SOURCE_DIR [BUILD_DIR [NM]]
Prints each fault and exits 1 when there is one, else prints a summary.
"""
import concurrent.futures
import os
import re
import shutil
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
PROGRAMS = 3
SUPPLY_HEADER = "mailbox/program_supply.h"
SOURCE_SUFFIXES = (".cpp", ".h", ".rc")
# Either spelling, with or without a blank before the name: #include "x.h",
# #include <x.h>, #include"x.h".
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"\n]+)"|<([^>\n]+)>)', re.M)


def layer_of(path):
    """The layer of a path relative to the source root, or None outside them."""
    path = path.replace(os.sep, "/")
    for prefix, layer in LAYERS:
        if path.startswith(prefix):
            return layer
    return None


def included_path(source_dir, including, quoted, name):
    """The path from the source root of the header an include names, found as
    the compiler finds it: a quoted name beside the including file first, then
    any name from the root (the one include directory of the project's own)."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(os.path.join(source_dir, beside)):
            return beside.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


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
                    quoted = match.group(1) is not None
                    name = match.group(1) if quoted else match.group(2)
                    header = included_path(source_dir, relative, quoted, name)
                    included = layer_of(header)
                    if included is not None and included > own:
                        line = text.count("\n", 0, match.start()) + 1
                        spelled = f'"{name}"' if quoted else f"<{name}>"
                        faults.append(f"{relative}:{line}: includes {spelled} ({header}), a header of the "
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


def is_supplied(symbol, names):
    """Whether a mangled symbol is one of the supply header's names: a global
    variable keeps its plain name, a free function is _Z<length><name>...."""
    if symbol in names:
        return True
    match = re.match(r"_Z(\d+)", symbol)
    if not match:
        return False
    length = int(match.group(1))
    return symbol[match.end():match.end() + length] in names


# A line of nm's default output: the value (blank when undefined), the type
# letter and the mangled name, which holds no blank (a demangled one may).
NM_LINE = re.compile(r"^[0-9A-Fa-f]*\s+([A-Za-z?-])\s+(\S+)$")
# Every kind of global definition. Strong: code, data, bss, read-only, small
# data and small bss, common, absolute, and indirect functions (i). Weak, given
# way to by a strong one at link time: W and V (an explicit template instance,
# an inline function, a vtable, __attribute__((weak))) and unique ones (u, a
# class template's static member). The lower-case w and v are weak references:
# they define nothing and may be bound to any definition (in a Windows object
# a weak definition is one too, with its body beside it under another name).
# Other lower-case letters are local symbols.
STRONG_TYPES = "TDBRGSCAi"
WEAK_TYPES = "WVu"
WEAK_REFERENCE_TYPES = "wv"
# The body of a Windows weak definition: .weak.<name>.<a name of its unit>.
WINDOWS_WEAK_BODY = ".weak."
# The entry points that make a set of objects a program.
MAINS = {"main", "WinMain", "wWinMain"}


def unit_symbols(nm, files):
    """(strong, weak, used) mangled symbols of an archive or a set of object
    files, taken together: those it defines strongly, those it defines only
    weakly, and those the link may bind elsewhere (undefined ones, weak
    references, and its weak definitions, which a strong one elsewhere
    overrides)."""
    result = subprocess.run([nm, *files], capture_output=True, text=True, errors="replace")
    strong, weak, used = set(), set(), set()
    for line in result.stdout.splitlines():
        match = NM_LINE.match(line)
        if not match:
            continue
        kind, symbol = match.groups()
        if kind in STRONG_TYPES and symbol.startswith(WINDOWS_WEAK_BODY):
            # A Windows weak definition: w for the name, T for its body.
            symbol = symbol[len(WINDOWS_WEAK_BODY):].split(".")[0]
            weak.add(symbol)
            used.add(symbol)
        elif kind in STRONG_TYPES:
            strong.add(symbol)
        elif kind in WEAK_TYPES:
            weak.add(symbol)
            used.add(symbol)
        elif kind == "U" or kind in WEAK_REFERENCE_TYPES:
            used.add(symbol)
    return strong, weak - strong, used - strong


def link_units(build_dir):
    """What the build's libraries and programs are linked from, by layer: each
    static archive, and the objects of each target that makes none (an object
    library, a program, a test program), taken together."""
    units = []
    for root, dirs, files in os.walk(build_dir):
        dirs.sort()
        relative = os.path.relpath(root, build_dir).replace(os.sep, "/") + "/"
        layer = layer_of(relative)
        if layer is None:
            continue
        for name in sorted(files):
            if name.endswith(".a"):
                units.append((os.path.join(root, name), layer, [os.path.join(root, name)]))
        match = re.search(r"(^|/)CMakeFiles/([^/]+)\.dir/$", relative)
        if not match:
            continue
        target_root = os.path.dirname(os.path.dirname(root))
        if os.path.exists(os.path.join(target_root, f"lib{match.group(2)}.a")):
            continue   # its objects are read from its archive
        objects = []
        for object_root, object_dirs, object_files in os.walk(root):
            object_dirs.sort()
            objects += [os.path.join(object_root, f) for f in sorted(object_files) if f.endswith((".o", ".obj"))]
        if objects:
            units.append((root.rstrip(os.sep), layer, objects))
    return units


def demangler(nm):
    """The c++filt beside nm (a cross toolchain's), else the host's."""
    directory, name = os.path.split(nm)
    if name.endswith("nm"):
        sibling = os.path.join(directory, name[:-2] + "c++filt")
        found = shutil.which(sibling) if directory else shutil.which(name[:-2] + "c++filt")
        if found:
            return found
    return shutil.which("c++filt")


def demangled(nm, symbols):
    """The readable form of each mangled symbol, for the messages."""
    symbols = sorted(symbols)
    tool = demangler(nm)
    if not symbols or tool is None:
        return {symbol: symbol for symbol in symbols}
    result = subprocess.run([tool], input="\n".join(symbols) + "\n", capture_output=True, text=True,
                            errors="replace")
    lines = result.stdout.splitlines()
    if result.returncode != 0 or len(lines) != len(symbols):
        return {symbol: symbol for symbol in symbols}
    return dict(zip(symbols, lines))


def check_symbols(source_dir, build_dir, nm):
    linked = link_units(build_dir)
    # nm spends most of its time waiting on the disk: a few at once.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        symbols = list(pool.map(lambda unit: unit_symbols(nm, unit[2]), linked))
    # A program's own objects are the program layer, wherever they stand: a
    # library of addrdb/ may not call into veskar's main file beside it.
    units = [(path, max(layer, PROGRAMS) if strong & MAINS else layer, strong, weak, used)
             for (path, layer, _), (strong, weak, used) in zip(linked, symbols)]
    # Who defines a symbol for the link: its strong definers when it has any
    # (the linker takes one of those over every weak one), else its weak ones.
    strong_definers, weak_definers = {}, {}
    for path, layer, strong, weak, _ in units:
        for symbol in strong:
            strong_definers.setdefault(symbol, []).append((layer, path))
        for symbol in weak:
            weak_definers.setdefault(symbol, []).append((layer, path))
    definers = {**weak_definers, **strong_definers}
    # The supply header is the engines' one way up: the libraries of its own
    # folder may call the names it declares, and so may the programs, whose
    # supply files define them (natively, where the configurator's is not
    # built, only the tests' stand-ins do). No other layer may.
    supplied = supply_names(source_dir)
    supply_folder = os.path.dirname(SUPPLY_HEADER) + "/"
    upward = []
    for path, layer, _, _, used in units:
        relative = os.path.relpath(path, build_dir).replace(os.sep, "/")
        exempt = relative.startswith(supply_folder) or layer == PROGRAMS
        for symbol in sorted(used):
            found = definers.get(symbol)
            if not found or min(found)[0] <= layer or (exempt and is_supplied(symbol, supplied)):
                continue
            weak_below = symbol in strong_definers and any(
                weak_layer <= layer for weak_layer, _ in weak_definers.get(symbol, []))
            upward.append((path, layer, symbol, found, weak_below))
    names = demangled(nm, {symbol for _, _, symbol, _, _ in upward})
    faults = []
    for path, layer, symbol, found, weak_below in upward:
        above = ", ".join(sorted({os.path.relpath(p, build_dir) for _, p in found}))
        fault = (f"{os.path.relpath(path, build_dir)} ({LAYER_NAMES[layer]}) calls {names[symbol]}, "
                 f"defined only above it in {above}")
        if weak_below:
            fault += " (the weak definition below gives way to it)"
        faults.append(fault)
    return faults, len(units)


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
            faults.append(f"{sys.argv[2]}: no library or object found to check")
        faults += symbol_faults
        summary += f", {libraries} libraries and object sets"
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} upward include(s) or call(s)")
        return 1
    print(f"layering: {summary} checked, every include and call goes down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
