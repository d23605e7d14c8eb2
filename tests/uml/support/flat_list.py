"""Writes the X-list of the library's flat functions, FLAT(name, "Class") per line, from its C
declarations: the framework's (class "Class": any object serves) and the generated classes'
(each under the "/* Class */" comment that opens its group).
usage: flat_list.py FRAMEWORK_H CLASSES_H OUTPUT"""

import re
import sys

DECLARATION = re.compile(r"^\w+ [^;(]*?\b(\w+)\s*\(", re.M)


def names(path, default_class):
    entries, current, skipping = [], default_class, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith("#ifndef __cplusplus"):
                skipping = True  # the C spelling of a function the C++ side names otherwise
            elif stripped.startswith("#endif"):
                skipping = False
            heading = re.fullmatch(r"/\* (\w+) \*/", stripped)
            if heading:
                current = heading.group(1)
            match = DECLARATION.match(line)
            if match and not skipping and not stripped.startswith("typedef"):
                entries.append((match.group(1), current))
    return entries


def main():
    framework, classes, output = sys.argv[1:]
    entries = names(framework, "Class") + names(classes, None)
    with open(output, "w", encoding="utf-8") as f:
        f.writelines(f'FLAT({name}, "{cls}")\n' for name, cls in entries)


main()
