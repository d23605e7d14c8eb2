"""Reads and checks the description of a COM element server (format: uml_object_server/metamodel/README.md).

The result is a ComModel: the classes in class-table order, each with its inner classes, its own
members and its interface order expanded to slots, plus the value sets. What the emitters need
beyond the data (ancestor lists, the owner of every slot) is computed here. A fault stops with
its file and line.
"""

import re
from dataclasses import dataclass, field

from .model import IDENTIFIER, MetamodelError

ENTRY = re.compile(r"([A-Za-z_]\w*)(?:\s+\((rw|r)\))?")
CALL = re.compile(r"\((.*)\)")

COLLECTIONS = ("UMLObjectCollection", "UMLReferenceCollection", "UMLSimpleCollection")
VARIANTS = ("strict", "lenient", "untyped", "untyped-lenient")
TYPED_VARIANTS = ("strict", "lenient")
CALL_TYPES = ("BSTR", "long", "VARIANT", "IUnknown")

# form -> kinds that the form may carry
FORMS = {
    "property": ("string", "boolean", "integer", "valueset", "held"),
    "readonly": ("collection", "typename"),
    "pair": ("reference", "held"),
    "method": ("typetest", "lookup", "call"),
}
ROOT_KINDS = ("typename", "typetest")   # the type test members, own members of the root only


@dataclass
class Member:
    form: str
    name: str          # property or method name; the role of a pair
    kind: str
    args: list         # valueset name, held interface, collection class, variant [class], call types
    default: str       # as written: a quoted string, true, false or a number; "" for none
    where: str

    @property
    def pair_names(self):
        setter = f"Set{self.name}Ref" if self.kind == "reference" else f"Set{self.name}"
        return (setter, f"Get{self.name}")

    def entries(self):
        """The order entries that name this member: (name, mark)."""
        if self.form == "property":
            return [(self.name, "rw")]
        if self.form == "readonly":
            return [(self.name, "r")]
        if self.form == "pair":
            return [(n, "") for n in self.pair_names]
        return [(self.name, "")]

    @property
    def variant(self):
        return self.args[0] if self.kind == "reference" else ""

    @property
    def class_test(self):
        return self.args[1] if self.kind == "reference" and len(self.args) > 1 else ""


@dataclass
class Slot:
    """One vtable member after the three of IUnknown."""
    name: str          # get_x, put_x or the method name
    entry: str         # the order entry it comes from
    accessor: str      # "get", "put" or "" for a method
    member: Member
    owner: str         # class whose own member it is


@dataclass
class ElementClass:
    name: str
    inners: list
    collection: bool
    where: str
    members: list = field(default_factory=list)
    count: int = 0
    order: list = field(default_factory=list)   # (text, where) items as written
    order_where: str = ""
    slots: list = field(default_factory=list)   # expanded, checked

    @property
    def interface(self):
        return "I" + self.name


@dataclass
class ValueSet:
    name: str
    literals: list
    where: str


@dataclass
class ComModel:
    classes: dict = field(default_factory=dict)      # in class-table order
    sequences: dict = field(default_factory=dict)    # shorthand orders: name -> [(text, where)]
    value_sets: dict = field(default_factory=dict)

    def element_classes(self):
        return [c for c in self.classes.values() if not c.collection]

    def ancestors(self, c):
        """The class itself, then its inner classes depth first, each once."""
        result = [c]
        for inner in c.inners:
            for a in self.ancestors(self.classes[inner]):
                if a not in result:
                    result.append(a)
        return result


# ---- reading ----------------------------------------------------------------------------------

def read(paths):
    model = ComModel()
    for path in paths:
        read_file(path, model)
    check(model)
    return model


def logical_lines(path):
    """(where, text, indented) per line; a line ending with a comma goes on with the next one."""
    pending = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = strip_comment(raw).rstrip()
            if pending is not None:
                where, start, indented, parts = pending
                parts.append((text.strip(), f"{path}:{number}"))
                if text.endswith(","):
                    continue
                yield where, parts, indented
                pending = None
                continue
            if not text:
                continue
            where = f"{path}:{number}"
            parts = [(text.strip(), where)]
            if text.endswith(","):
                pending = (where, text, text[0].isspace(), parts)
                continue
            yield where, parts, text[0].isspace()
    if pending is not None:
        raise MetamodelError(pending[0], "line ends with a comma at the end of the file")


def strip_comment(raw):
    """Drops a # comment that is not inside a quoted string."""
    quoted = False
    for i, ch in enumerate(raw):
        if ch == '"':
            quoted = not quoted
        elif ch == "#" and not quoted:
            return raw[:i]
    return raw


def read_file(path, model):
    current = None
    for where, parts, indented in logical_lines(path):
        first = parts[0][0]
        words = first.split()
        if indented:
            if current is None:
                raise MetamodelError(where, "indented line outside a class")
            if words[0] == "members":
                read_members(current, parts, where)
            else:
                if current.order_where:
                    raise MetamodelError(where, "member after the members line")
                add_member(current, read_member(first, where))
            continue
        current = None
        head = words[0]
        if head in ("class", "collection"):
            current = read_class(first, head == "collection", where)
            if current.name in model.classes:
                raise MetamodelError(where, f"class {current.name} defined twice "
                                              f"(first at {model.classes[current.name].where})")
            model.classes[current.name] = current
        elif head == "order":
            name, items = split_order(parts, where)
            if not IDENTIFIER.fullmatch(name) or name in model.sequences:
                raise MetamodelError(where, f"bad or repeated order name {name!r}")
            model.sequences[name] = items
        elif head == "valueset":
            vs = read_value_set(first, where)
            if vs.name in model.value_sets:
                raise MetamodelError(where, f"value set {vs.name} defined twice")
            model.value_sets[vs.name] = vs
        else:
            raise MetamodelError(where, "expected class, collection, order or valueset")
    for c in model.classes.values():
        if not c.order_where:
            raise MetamodelError(c.where, f"class {c.name} has no members line")


def read_class(text, collection, where):
    words = text.split(None, 1)
    name, _, inners = words[1].partition(":") if len(words) > 1 else ("", "", "")
    name = name.strip()
    inner_list = [i.strip() for i in inners.split(",")] if inners.strip() else []
    for word in [name] + inner_list:
        if not IDENTIFIER.fullmatch(word):
            raise MetamodelError(where, f"bad class name {word!r}")
    if collection and inner_list:
        raise MetamodelError(where, "a collection class has no inner class")
    if len(inner_list) > 2:
        raise MetamodelError(where, "a class has at most two inner classes")
    return ElementClass(name, inner_list, collection, where)


def read_value_set(text, where):
    words = text.split()
    literals = words[2:]
    if len(words) < 3 or not IDENTIFIER.fullmatch(words[1]) or \
            not all(len(w) > 1 and w[0] == w[-1] == '"' for w in literals):
        raise MetamodelError(where, "expected: valueset Name \"literal\" ...")
    values = [w[1:-1] for w in literals]
    if len(set(values)) != len(values):
        raise MetamodelError(where, f"value set {words[1]} repeats a literal")
    return ValueSet(words[1], values, where)


def read_member(text, where):
    call = CALL.search(text)
    words = (text[:call.start()] if call else text).split()
    if len(words) < 3:
        raise MetamodelError(where, "expected: form name kind ...")
    form, name, kind, rest = words[0], words[1], words[2], words[3:]
    if form not in FORMS:
        raise MetamodelError(where, f"unknown form {form!r}")
    if kind not in FORMS[form]:
        raise MetamodelError(where, f"a {form} cannot be of kind {kind!r}")
    if not IDENTIFIER.fullmatch(name):
        raise MetamodelError(where, f"bad member name {name!r}")
    default = ""
    if "=" in rest:
        at = rest.index("=")
        default = " ".join(rest[at + 1:])
        rest = rest[:at]
        if not default:
            raise MetamodelError(where, "= needs a value")
    if kind == "call":
        if not call or rest:
            raise MetamodelError(where, "expected: method Name call (in|out Type, ...)")
        rest = [a.strip() for a in call.group(1).split(",")]
        for a in rest:
            direction, _, typ = a.partition(" ")
            if direction not in ("in", "out") or not typ:
                raise MetamodelError(where, f"bad argument {a!r}")
    elif call:
        raise MetamodelError(where, "only a call takes an argument list")
    return Member(form, name, kind, rest, default, where)


def add_member(c, member):
    for other in c.members:
        if set(other.entries()) & set(member.entries()) or other.name == member.name:
            raise MetamodelError(member.where, f"{c.name} has member {member.name} twice "
                                                 f"(first at {other.where})")
    c.members.append(member)


def read_members(c, parts, where):
    if c.order_where:
        raise MetamodelError(where, f"{c.name} has a second members line")
    head, items = split_order(parts, where)
    words = head.split()
    if len(words) != 2 or not words[1].isdigit():
        raise MetamodelError(where, "expected: members COUNT: entry, entry, ...")
    c.count = int(words[1])
    c.order = items
    c.order_where = where


def split_order(parts, where):
    """'order A: x, y' or 'members 26: x, y' into its head and its items with their lines."""
    first, first_where = parts[0]
    head, colon, rest = first.partition(":")
    if not colon:
        raise MetamodelError(where, "expected a colon after the head")
    items = []
    for text, line_where in [(rest, first_where)] + parts[1:]:
        for item in text.split(","):
            if item.strip():
                items.append((item.strip(), line_where))
    if not items:
        raise MetamodelError(where, "empty order")
    return head.strip().split(None, 1)[1] if head.startswith("order") else head.strip(), items


# ---- checking ---------------------------------------------------------------------------------

def check(model):
    for c in model.classes.values():
        for inner in c.inners:
            target = model.classes.get(inner)
            if target is None or target.collection:
                raise MetamodelError(c.where, f"unknown inner class {inner}")
        if len(set(c.inners)) != len(c.inners):
            raise MetamodelError(c.where, "the same inner class twice")
    for c in model.classes.values():
        chain_check(model, c, [])
    root_names = [c.name for c in model.element_classes() if not c.inners]
    if len(root_names) != 1:
        raise MetamodelError(next(iter(model.classes.values())).where,
                               f"expected one root class, found {', '.join(root_names) or 'none'}")
    for c in model.classes.values():
        for m in c.members:
            check_member(model, c, m, c.name in root_names)
    expanded = {}
    for c in model.classes.values():
        expand_class(model, c, expanded, [])
    for c in model.classes.values():
        check_owners(model, c)


def chain_check(model, c, chain):
    if c.name in chain:
        raise MetamodelError(c.where, "inner classes form a cycle: " + " -> ".join(chain + [c.name]))
    for inner in c.inners:
        chain_check(model, model.classes[inner], chain + [c.name])


def element_interfaces(model):
    return {c.interface for c in model.classes.values()}


def check_member(model, c, m, is_root):
    def fail(message):
        raise MetamodelError(m.where, f"{c.name}.{m.name}: {message}")

    if c.collection != (m.kind == "call"):
        fail("collections have calls only, element classes no calls")
    if (m.kind in ROOT_KINDS) != (is_root and m.name in ("TypeUML", "IsUMLType")):
        fail("TypeUML (typename) and IsUMLType (typetest) are own members of the root class only")
    count = {"string": 0, "boolean": 0, "integer": 0, "typename": 0, "typetest": 0, "lookup": 0,
             "valueset": 1, "held": 1, "collection": 1}.get(m.kind)
    if count is not None and len(m.args) != count:
        fail(f"a {m.kind} takes {count} argument(s)")
    if m.kind == "valueset":
        vs = model.value_sets.get(m.args[0])
        if vs is None:
            fail(f"unknown value set {m.args[0]}")
        if not m.default or m.default[1:-1] not in vs.literals or m.default[0] != '"':
            fail(f"needs a default among the literals of {vs.name}")
    elif m.kind == "held":
        if m.args[0] != "IUnknown" and m.args[0] not in element_interfaces(model):
            fail(f"unknown interface {m.args[0]}")
    elif m.kind == "collection":
        if m.args[0] not in COLLECTIONS:
            fail(f"unknown collection class {m.args[0]}")
    elif m.kind == "reference":
        if not m.args or m.args[0] not in VARIANTS:
            fail(f"expected a variant ({', '.join(VARIANTS)})")
        typed = m.args[0] in TYPED_VARIANTS
        if len(m.args) != (2 if typed else 1):
            fail("a strict or lenient reference names its class test; an untyped one none")
        if typed and (m.args[1] not in model.classes or model.classes[m.args[1]].collection):
            fail(f"unknown class test {m.args[1]}")
    elif m.kind == "call":
        for a in m.args:
            typ = a.split(" ", 1)[1]
            if typ not in CALL_TYPES and typ not in element_interfaces(model):
                fail(f"unknown argument type {typ}")
    if m.default:
        if m.kind == "string" and not (len(m.default) > 1 and m.default[0] == m.default[-1] == '"'):
            fail("a string default is quoted")
        if m.kind == "boolean" and m.default not in ("true", "false"):
            fail("a boolean default is true or false")
        if m.kind == "integer" and not re.fullmatch(r"-?\d+", m.default):
            fail("an integer default is a number")
        if m.kind not in ("string", "boolean", "integer", "valueset"):
            fail(f"a {m.kind} has no default")


def expand_items(model, items, expanded, chain, owner):
    """The entries of an order as written: shorthands and 'as IUMLX' taken in, 'then' dropped."""
    result = []
    for index, (text, where) in enumerate(items):
        if index == 1 and text.startswith("then "):
            text = text[5:]
        words = text.split()
        if index == 0 and len(words) == 2 and words[0] == "order":
            seq = model.sequences.get(words[1])
            if seq is None:
                raise MetamodelError(where, f"unknown order {words[1]}")
            result += [(name, mark, where) for name, mark, _ in expand_items(model, seq, expanded, chain, owner)]
            continue
        if index == 0 and len(words) == 2 and words[0] == "as":
            source = next((c for c in model.classes.values() if c.interface == words[1]), None)
            if source is None:
                raise MetamodelError(where, f"unknown interface {words[1]}")
            result += [(s.entry, s.accessor and ("rw" if s.member.form == "property" else "r"), where)
                       for s in expand_class(model, source, expanded, chain) if s.accessor != "put"]
            continue
        m = ENTRY.fullmatch(text)
        if not m:
            raise MetamodelError(where, f"bad entry {text!r} in the order of {owner}")
        result.append((m.group(1), m.group(2) or "", where))
    return result


def expand_class(model, c, expanded, chain):
    if c.name in expanded:
        return expanded[c.name]
    if c.name in chain:
        raise MetamodelError(c.order_where, f"the order of {c.interface} takes itself in")
    offered = {}     # (entry name, mark) -> (member, owner)
    for m in c.members:
        for e in m.entries():
            offered[e] = (m, c.name)
    for inner in c.inners:
        for s in expand_class(model, model.classes[inner], expanded, chain + [c.name]):
            if s.accessor != "put":
                key = (s.entry, s.accessor and ("rw" if s.member.form == "property" else "r"))
                offered.setdefault(key, (s.member, s.owner))
    entries = expand_items(model, c.order, expanded, chain + [c.name], c.interface)
    slots, seen = [], {}
    for name, mark, where in entries:
        key = (name, mark)
        if key in seen:
            raise MetamodelError(where, f"{c.interface} lists {show(key)} twice (first at {seen[key]})")
        seen[key] = where
        if key not in offered:
            other = next((k for k in offered if k[0] == name), None)
            if other:
                raise MetamodelError(where, f"{c.interface} lists {show(key)}, but it is {show(other)}")
            raise MetamodelError(where, f"{c.interface} lists {name}, which is neither an own member "
                                          f"of {c.name} nor one of its inner classes' members")
        member, owner = offered[key]
        if mark:
            slots.append(Slot("get_" + name, name, "get", member, owner))
            if mark == "rw":
                slots.append(Slot("put_" + name, name, "put", member, owner))
        else:
            slots.append(Slot(name, name, "", member, owner))
    missing = [show(k) for k in offered if k not in seen]
    if missing:
        raise MetamodelError(c.order_where, f"{c.interface} leaves out {', '.join(missing)}")
    if len(slots) != c.count:
        raise MetamodelError(c.order_where, f"{c.interface} expands to {len(slots)} members, "
                                              f"its line says {c.count}")
    c.slots = slots
    expanded[c.name] = slots
    return slots


def show(key):
    name, mark = key
    return f"{name} ({mark})" if mark else name


def check_owners(model, c):
    """One C++ object serves every interface, so a member name must have one owner."""
    owners = {}
    for a in model.ancestors(c):
        for m in a.members:
            for name, _ in m.entries():
                first = owners.setdefault(name, (a.name, m))
                if first[0] != a.name:
                    raise MetamodelError(first[1].where, f"{c.name} gets {name} from both {first[0]} "
                                                           f"and {a.name} ({m.where})")

