"""The data model of a metamodel description: classes, their features and enumerations."""

import os
import re
from dataclasses import dataclass, field

# The project root, against which generated files name their sources.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATOR = os.path.relpath(os.path.dirname(os.path.abspath(__file__)), REPOSITORY)
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")

SIMPLE_KINDS = ("string", "boolean", "integer", "enumeration")  # fit into the attribute list
HELD_KINDS = ("embedded", "optional")                            # data values held by value
VALUE_KINDS = ("value", "valuelist")  # plain values of the target's own value types
REFERENCE_KINDS = ("reference", "references")
KINDS = SIMPLE_KINDS + HELD_KINDS + VALUE_KINDS + REFERENCE_KINDS + ("composition",)
UNTYPED_KINDS = ("string", "boolean", "integer")
READONLY_KINDS = REFERENCE_KINDS + ("composition",)
OPTIONS = {"readonly": False, "flat": True, "names": True, "backref": True,
           "transient": False, "adopt": False}  # option: takes "=value"
# What a profile may add to the format: the option transient, the line kind operation,
# enumerations declared inside a class, and plain values (the kinds value and valuelist, the
# option adopt).
EXTENSIONS = ("transient", "operation", "nested-enumeration", "values")


class MetamodelError(Exception):
    def __init__(self, where, message):
        super().__init__(f"{where}: error: {message}")


@dataclass
class Feature:
    kind: str
    role: str
    type: str        # enumeration or class name, "any" for a composition; empty for untyped kinds
    readonly: bool   # read, never written nor counted
    suffix: str      # class name inserted into the flat names
    names: list      # explicit flat names, in member order
    backref: str     # "Class.role" set on each child read into the composition
    where: str
    transient: bool = False  # held in memory only: never written nor read
    adopt: bool = False      # a value held through an owned pointer that its setter takes over

    @property
    def member(self):
        return self.role + "_"

    @property
    def presence(self):
        return self.role + "Present_"


@dataclass
class Enumeration:
    name: str        # "Class::_Kind" for one declared inside a class
    literals: list
    where: str

    @property
    def owner(self):
        return self.name.partition("::")[0] if "::" in self.name else ""

    @property
    def local_name(self):
        return self.name.rpartition("::")[2]

    @property
    def symbol(self):
        return self.name.replace("::", "_")


@dataclass
class Operation:
    """A hand-written member that the generator only declares."""
    name: str
    result: str      # a class, or "references" for the library's reference collection
    where: str


@dataclass
class MetaClass:
    name: str
    package: str
    bases: list
    file: str
    where: str
    features: list = field(default_factory=list)
    operations: list = field(default_factory=list)
    id: int = 0      # slot in the visited set; the root has 0

    def own(self, *kinds, written_only=False, read_only=False):
        """Features of the kinds; written_only: those written, read_only: those read."""
        return [f for f in self.features if f.kind in kinds and not (written_only and f.readonly)
                and not ((written_only or read_only) and f.transient)]


@dataclass
class Metamodel:
    classes: dict
    enums: dict
    order: list = field(default_factory=list)  # bases and held values before their users


def repository_path(path):
    return os.path.relpath(os.path.abspath(path), REPOSITORY)
