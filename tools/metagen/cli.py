"""Command line: generate a profile's library from its description, or bind the core alone."""

import argparse
import os
import sys

from . import __doc__ as package_doc
from .binding import read_binding
from .model import GENERATOR, REPOSITORY, MetamodelError
from .parser import parse_files
from .profiles import PROFILES


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(prog=GENERATOR, description=package_doc.splitlines()[0])
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--profile", choices=sorted(PROFILES))
    which.add_argument("--bind", metavar="BINDING", help="only make the copy of the core headers for this binding")
    parser.add_argument("--output", required=True, help="folder that receives the library's header folders")
    parser.add_argument("--list-sources", action="store_true", help="print the names of the sources it writes")
    parser.add_argument("files", nargs="*", help="the metamodel description (*.mm)")
    args = parser.parse_args()
    files = sorted(args.files)
    if args.profile and not files:
        parser.error("a profile needs the description files")
    try:
        if args.bind:
            binding = read_binding(args.bind)
            outputs = {f"{binding.namespace}/repository/{name}": text
                       for name, text in binding.core_copies(REPOSITORY).items()}
        else:
            target, profile = PROFILES[args.profile]
            if args.list_sources:
                print(";".join(target.source_names(files)))
                return 0
            read = getattr(target, "read", parse_files)
            outputs = target.generate(profile, read(files), files)
    except (MetamodelError, OSError) as error:
        print(f"{GENERATOR}: {error}", file=sys.stderr)
        return 1
    for name, text in outputs.items():
        write_if_changed(os.path.join(args.output, name), text)
    return 0
