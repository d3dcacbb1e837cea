#!/usr/bin/env python3
"""scripts/check-layers.py on small made-up trees, one case each: includes up
in every spelling fail and a quoted name found beside its file does not;
calls up fail whatever kind of definition nm shows for them (weak template
instances, unique members, vtables, indirect functions), and so does a
library's call into a program's own file beside it; a definition emitted in
several layers belongs to the lowest, unless it is weak there and strong only
above (a weak default overridden from above, in nm's native W and Windows w
shapes). The build's "objects" are nm's output
itself, read back by `cat` standing in for nm.
Usage: check_layers_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(sys.argv[1], "scripts", "check-layers.py")

# Sources every case has besides its own: the supply header the checker reads,
# and one header in each of two layers.
SOURCES = {
    "mailbox/program_supply.h": "void app_print(const char* line);\n",
    "mailbox/x.h": "int mbox_x();\n",
    "core/y.h": "int core_y();\n",
}

# name | sources | nm listings of the build's units (None: sources only) |
# expected faults (each a text its line holds; no other line may be a fault)
CASES = [
    ("angle-bracket include up", {"core/a.cpp": "#include <string>\n#include <mailbox/x.h>\n"}, None,
     ["core/a.cpp:2: includes <mailbox/x.h> (mailbox/x.h), a header of the subsystems layer above core"]),
    ("relative include up", {"core/a.cpp": '#include "../mailbox/x.h"\n'}, None,
     ['core/a.cpp:1: includes "../mailbox/x.h" (mailbox/x.h)']),
    ("quoted include up, no blank", {"core/a.cpp": '  #  include"mailbox/x.h"\n'}, None,
     ['core/a.cpp:1: includes "mailbox/x.h" (mailbox/x.h)']),
    ("quoted name beside the file first",
     {"core/sub/a.cpp": '#include "mailbox/x.h"\n', "core/sub/mailbox/x.h": "int beside();\n"}, None, []),
    ("relative and angle includes down",
     {"mailbox/a.cpp": '#include "../core/y.h"\n#include <core/y.h>\n#include "x.h"\n'}, None, []),

    ("explicit template instance defined above (W)", {},
     {"core/libc.a": "  U _Z5twiceIiET_S0_\n", "mailbox/libm.a": "0000 W _Z5twiceIiET_S0_\n"},
     ["core/libc.a (core) calls int twice<int>(int), defined only above it in mailbox/libm.a"]),
    ("operator template instance (W)", {},
     {"core/libc.a": "  U _ZplIiE3BoxS0_T_\n", "mailbox/libm.a": "0000 W _ZplIiE3BoxS0_T_\n"},
     ["calls Box operator+<int>(Box, int)"]),
    ("class template's static member (u)", {},
     {"platform/libp.a": "  U _ZN4PoolIiE5countE\n", "mailbox/libm.a": "0000 u _ZN4PoolIiE5countE\n"},
     ["platform/libp.a (platform) calls Pool<int>::count"]),
    ("vtable (V)", {},
     {"core/libc.a": "  U _ZTV1K\n", "mailbox/libm.a": "0000 V _ZTV1K\n"}, ["calls vtable for K"]),
    ("indirect function (i)", {},
     {"core/libc.a": "  U _Z4fastv\n", "mailbox/libm.a": "0000 i _Z4fastv\n"}, ["calls fast()"]),
    ("weak in several layers: the lowest counts", {},
     {"core/libc.a": "  U _Z6helperv\n", "core/libd.a": "0000 W _Z6helperv\n",
      "mailbox/libm.a": "0000 W _Z6helperv\n"}, []),
    ("a weak reference defines nothing", {},
     {"core/libc.a": "  U _Z6helperv\n", "mailbox/libm.a": "  w _Z6helperv\n"}, []),

    # A weak default below that a strong definition above overrides: the
    # linked program calls the one above.
    ("weak default below, strong above (W, T)", {},
     {"core/libc.a": "0000 T _Z3usev\n0000 W _Z4hookv\n", "mailbox/libm.a": "0000 T _Z4hookv\n"},
     ["core/libc.a (core) calls hook(), defined only above it in mailbox/libm.a "
      "(the weak definition below gives way to it)"]),
    ("Windows weak default below, strong above (w, T)", {},
     {"core/libc.a": "0000 T .weak._Z4hookv._Z3usev\n0000 T _Z3usev\n  w _Z4hookv\n",
      "mailbox/libm.a": "0000 T _Z4hookv\n"},
     ["core/libc.a (core) calls hook(), defined only above it in mailbox/libm.a "
      "(the weak definition below gives way to it)"]),
    ("weak default below, also called from beside it", {},
     {"core/libc.a": "0000 W _Z4hookv\n", "core/libd.a": "  U _Z4hookv\n",
      "mailbox/libm.a": "0000 T _Z4hookv\n"},
     ["core/libc.a (core) calls hook()", "core/libd.a (core) calls hook()"]),
    ("weak default in several layers, strong in the top one", {},
     {"platform/libp.a": "0000 W _Z4hookv\n", "core/libc.a": "0000 V _Z4hookv\n",
      "mailbox/libm.a": "0000 T _Z4hookv\n"},
     ["platform/libp.a (platform) calls hook()", "core/libc.a (core) calls hook()"]),
    ("weak reference below, strong definition above (w, T)", {},
     {"core/libc.a": "  w _Z4hookv\n", "mailbox/libm.a": "0000 T _Z4hookv\n"},
     ["core/libc.a (core) calls hook(), defined only above it in mailbox/libm.a"]),
    ("weak below, strong beside it", {},
     {"core/libc.a": "0000 W _Z4hookv\n", "core/libd.a": "0000 T _Z4hookv\n",
      "mailbox/libm.a": "0000 W _Z4hookv\n"}, []),
    ("Windows weak default with no strong definition", {},
     {"core/libc.a": "0000 T .weak._Z4hookv._Z3usev\n  w _Z4hookv\n", "mailbox/libm.a": "  U _Z4hookv\n"},
     []),
    ("Windows inline function in several layers (T)", {},
     {"core/libc.a": "0000 T _Z6helperv\n", "mailbox/libm.a": "0000 T _Z6helperv\n  U _Z6helperv\n"}, []),
    ("a library's call into a program's own file beside it", {},
     {"addrdb/libsort.a": "  U _Z10veskar_cfgv\n",
      "addrdb/CMakeFiles/veskar.dir/veskar.cpp.o": "0000 T main\n0000 T _Z10veskar_cfgv\n  U _Z4sortv\n",
      "addrdb/libformats.a": "0000 T _Z4sortv\n"},
     ["addrdb/libsort.a (subsystems) calls veskar_cfg(), defined only above it in addrdb/CMakeFiles/veskar.dir"]),
    ("a call into an object library beside it", {},
     {"addrdb/libsort.a": "  U _Z10veskar_cfgv\n", "addrdb/CMakeFiles/objs.dir/objs.cpp.o": "0000 T _Z10veskar_cfgv\n"},
     []),
]


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)


def run_case(scratch, sources, units):
    source_dir = os.path.join(scratch, "src")
    write(source_dir, {**SOURCES, **sources})
    command = [sys.executable, CHECKER, source_dir]
    if units is not None:
        build_dir = os.path.join(scratch, "build")
        write(build_dir, units)
        command += [build_dir, "cat"]
    return subprocess.run(command, capture_output=True, text=True)


def main():
    failures = 0
    for name, sources, units, expected in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            result = run_case(scratch, sources, units)
        lines = result.stdout.splitlines()
        faults = [line for line in lines if not line.startswith("layering: ")]
        problems = []
        if result.returncode != (1 if expected else 0):
            problems.append(f"status {result.returncode}")
        for text in expected:
            if not any(text in fault for fault in faults):
                problems.append(f"no fault saying: {text}")
        if len(faults) != len(expected):
            problems.append(f"{len(faults)} fault(s), not {len(expected)}")
        if problems:
            failures += 1
            print(f"FAIL: {name}: {'; '.join(problems)}\n  output: {result.stdout!r}\n  errors: {result.stderr!r}")
    if failures:
        return 1
    print(f"check-layers: all {len(CASES)} cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
