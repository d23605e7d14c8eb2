#!/usr/bin/env python3
"""The layering check on small trees: each include against the floors is reported, in either form
and however it resolves, and a tree that keeps its floors passes."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(sys.argv[1])

# Each case: the files of a tree and the faults the check reports, by including file.
CASES = [
    ("floors kept", {
        "rose_export/model/a.cpp": '#include "rose_export/support/b.hpp"\n#include <platform/com/c.hpp>\n',
        "rose_export/support/b.hpp": "#include <xmi/d.hpp>\n",
        "platform/com/include/platform/com/c.hpp": "",
        "common/include/xmi/d.hpp": "",
        "tests/rose_export/t.cpp": '#include "rose_export/model/a.cpp"\n#include "support/s.hpp"\n',
        "tests/support/s.hpp": "",
    }, set()),
    ("a stage up, angle form", {
        "rose_export/xmi/a.cpp": "#include <rose_export/model/b.hpp>\n",
        "rose_export/model/b.hpp": "",
    }, {"rose_export/xmi/a.cpp"}),
    ("one add-in in the other", {
        "rose_import/support/a.cpp": '#include "rose_export/support/b.hpp"\n',
        "rose_export/support/b.hpp": "",
    }, {"rose_import/support/a.cpp"}),
    ("a library in an add-in and in cli", {
        "xmldom/src/a.cpp": '#include "rose_common/b.hpp"\n#include "host.hpp"\n',
        "rose_common/b.hpp": "",
        "cli/host.hpp": "",
    }, {"xmldom/src/a.cpp"}),
    ("fuzz by a folder the build adds", {
        "cli/main.cpp": '#include "leaks.hpp"\n',
        "fuzz/leaks.hpp": "",
    }, {"cli/main.cpp"}),
    ("tests and bench from below", {
        "platform/win/src/a.cpp": '#include "support/s.hpp"\n',
        "tests/support/s.hpp": "",
        "bench/b.cpp": '#include "support/s.hpp"\n',
    }, {"platform/win/src/a.cpp", "bench/b.cpp"}),
    ("a file in no room", {"unknown/a.cpp": ""}, {"unknown/a.cpp"}),
]


def run(files: dict[str, str]) -> tuple[int, set[str]]:
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return result.returncode, {line.split(":")[0] for line in result.stdout.splitlines()}


def main() -> int:
    failures = 0
    for title, files, expected in CASES:
        code, reported = run(files)
        if reported != expected or code != (1 if expected else 0):
            print(f"{title}: reported {sorted(reported)} (exit {code}), expected {sorted(expected)}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
