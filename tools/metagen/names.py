"""The member and flat-function names a feature gets, shared by the checks and the targets."""

import re
from collections import namedtuple

from .model import HELD_KINDS, SIMPLE_KINDS, VALUE_KINDS

Members = namedtuple("Members", "setter getter ref_getter")


def member_names(f):
    """The member names of a feature; None where its kind has no such member."""
    upper = f.role[0].upper() + f.role[1:]
    if f.kind == "boolean" and re.fullmatch(r"is[A-Z]\w*", f.role):
        return Members("set" + upper, f.role, None)
    if f.kind in SIMPLE_KINDS:
        return Members("set" + upper, "get" + upper, None)
    if f.kind == "reference":
        return Members(f"set{upper}_ref", "get" + upper, f"get{upper}_ref")
    if f.adopt:
        return Members("set" + upper, "get" + upper, None)
    return Members(None, "get" + upper, None)


def member_shapes(f):
    """(member, shape) of each flat function of a feature, in member order."""
    m = member_names(f)
    if f.kind == "string":
        return [(m.setter, "set_text"), (m.getter, "get_text"), (m.getter, "vb_text")]
    if f.kind == "boolean":
        return [(m.setter, "set_bool"), (m.getter, "get_bool")]
    if f.kind == "integer":
        return [(m.setter, "set_int"), (m.getter, "get_int")]
    if f.kind == "enumeration":
        return [(m.setter, "set_enum"), (m.getter, "get_int")]
    if f.kind in HELD_KINDS:
        return [(m.getter, "get_held")]
    if f.adopt:
        return [(m.setter, "set_adopted"), (m.getter, "get_adopted")]
    if f.kind in VALUE_KINDS:
        return [(m.getter, "get_value")]
    if f.kind == "reference":
        return [(m.setter, "set_ref"), (m.getter, "get_target"), (m.ref_getter, "get_text"),
                (m.ref_getter, "vb_text")]
    if f.kind == "references":
        return [(m.getter, "get_references")]
    return [(m.getter, "get_composition")]


def flat_functions(f):
    """(flat name, member, shape) of each flat function of a feature."""
    shapes = member_shapes(f)
    if f.names:
        return [(name, member, shape) for name, (member, shape) in zip(f.names, shapes)]
    return [(flat_name(member, shape, f.suffix), member, shape) for member, shape in shapes]


def flat_name(member, shape, suffix):
    name = "VB" + member if shape == "vb_text" else member
    if not suffix:
        return name
    if name.endswith("_ref"):
        return f"{name[:-4]}_{suffix}_ref"
    return f"{name}_{suffix}"
