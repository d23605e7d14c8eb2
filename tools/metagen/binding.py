"""The binding of the repository core to one model library.

A library's binding header (e.g. uml/binding.hpp) defines the REPO_ macros the core is written
with: the library's namespace, root class, export macro, C handle types, and switches such as
REPO_TOOL_DATA. The core's sources are compiled with that header included first. The core's
headers are never installed or included as they are: each library gets its own copy, made here,
with every REPO_ name replaced by its value, each "#if REPO_switch" block kept or dropped, and the
core's includes pointing into the library's folder ("<namespace>/repository/..."). The copies
define no macros of their own, so the headers of two libraries can meet in one translation unit.
"""

import os
import re
from dataclasses import dataclass

from .model import GENERATOR, MetamodelError, repository_path

DEFINE = re.compile(r"#define\s+(REPO_\w+)(?:\((\w+)\))?\s+(.*?)\s*(?://.*)?$")
SWITCH = re.compile(r"#\s*if\s+(!?)(REPO_\w+)\s*$")
CONDITIONAL = re.compile(r"#\s*(if|ifdef|ifndef|elif|else|endif)\b")
TOKEN = re.compile(r"\bREPO_\w+")
CORE_INCLUDE = re.compile(r'(#\s*include\s+["<])repository/')
# Where the core headers live, relative to the project root.
CORE_HEADERS = os.path.join("repository", "include", "repository")


@dataclass(frozen=True)
class Binding:
    path: str
    values: dict     # REPO_X -> replacement text
    functions: dict  # REPO_F -> (parameter, body) of a one-parameter macro

    @property
    def namespace(self):
        return self.values["REPO_NAMESPACE"]

    @property
    def root(self):
        return self.values["REPO_ROOT_CLASS"]

    @property
    def export(self):
        return self.values["REPO_EXPORT"]

    @property
    def c_api(self):
        return self.values["REPO_C_API"]

    def c_type(self, name):
        parameter, body = self.functions["REPO_C_TYPE"]
        return re.sub(rf"\s*##\s*{parameter}\b", name, body)

    @property
    def root_names(self):
        """The names the factory accepts for the bare root, without repeats."""
        names = [self.values[k].strip('"') for k in ("REPO_ROOT_NAME", "REPO_ROOT_SHORT_NAME", "REPO_ROOT_LONG_NAME")]
        return tuple(dict.fromkeys(names))

    def switch(self, name, where):
        value = self.values.get(name)
        if value not in ("0", "1"):
            raise MetamodelError(where, f"{name} is no switch of the binding {repository_path(self.path)}")
        return value == "1"

    def bind(self, text, source):
        """The library's copy of one core header."""
        out, blocks = [], []  # blocks: per open conditional, None or whether its lines are kept
        for number, line in enumerate(text.splitlines(keepends=True), 1):
            where = f"{source}:{number}"
            keeping = all(b is not False for b in blocks if b is not None)
            stripped = line.strip()
            switch = SWITCH.fullmatch(stripped)
            directive = CONDITIONAL.match(stripped)
            if switch:
                blocks.append(self.switch(switch.group(2), where) != bool(switch.group(1)))
                continue
            if directive and directive.group(1) in ("else", "elif", "endif") and blocks and blocks[-1] is not None:
                if directive.group(1) == "elif":
                    raise MetamodelError(where, "#elif after a binding switch")
                if directive.group(1) == "else":
                    blocks[-1] = not blocks[-1]
                else:
                    blocks.pop()
                continue
            if directive and directive.group(1) in ("if", "ifdef", "ifndef"):
                blocks.append(None)
            elif directive and directive.group(1) == "endif":
                if not blocks:
                    raise MetamodelError(where, "#endif without #if")
                blocks.pop()
            if keeping:
                out.append(self.substitute(line, where))
        if blocks:
            raise MetamodelError(f"{source}:{number}", "conditional not closed")
        return "".join(out)

    def substitute(self, line, where):
        for name, (parameter, body) in self.functions.items():
            line = re.sub(rf"\b{name}\(\s*(\w+)\s*\)",
                          lambda m: re.sub(rf"\s*##\s*{parameter}\b", m.group(1), body), line)
        line = TOKEN.sub(lambda m: self.values.get(m.group(0), m.group(0)), line)
        left = TOKEN.search(line)
        if left:
            raise MetamodelError(where, f"{left.group(0)} is not in the binding {repository_path(self.path)}")
        return CORE_INCLUDE.sub(rf"\g<1>{self.namespace}/repository/", line)

    def core_copies(self, root):
        """{file name: text} of the library's copies of the core headers under root."""
        folder = os.path.join(root, CORE_HEADERS)
        copies = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            source = repository_path(path)
            comment = ("/*", " */") if name.endswith(".h") else ("//", "")
            copies[name] = (f"{comment[0]} {source} bound to namespace {self.namespace} by {GENERATOR}; "
                            f"do not edit.{comment[1]}\n" + self.bind(text, source))
        return copies


def read_binding(path):
    values, functions = {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            match = DEFINE.match(line.strip())
            if not match:
                continue
            name, parameter, body = match.groups()
            if name in values or name in functions:
                raise MetamodelError(f"{repository_path(path)}:{number}", f"{name} defined twice")
            if parameter:
                functions[name] = (parameter, body)
            else:
                values[name] = body
    for name in ("REPO_NAMESPACE", "REPO_ROOT_CLASS", "REPO_EXPORT", "REPO_C_API"):
        if name not in values:
            raise MetamodelError(f"{repository_path(path)}:1", f"the binding defines no {name}")
    if "REPO_C_TYPE" not in functions:
        raise MetamodelError(f"{repository_path(path)}:1", "the binding defines no REPO_C_TYPE(name)")
    return Binding(path, values, functions)
