#!/usr/bin/env python3
"""Generates the metaclass classes of a model library from its metamodel description.

Reads the *.mm files of a metamodel folder (format: the folder's README.md), checks them and
writes into the build tree: the class declarations (metaclasses.hpp, in dependency order), the
definitions the generated sources share (internal.hpp), one source per description file with
its class bodies and flat functions, the factory (factory.cpp) and the C declarations of the
per-class flat functions (flat_classes.h). A profile names the library's root class, namespace
and prefixes, so one generator serves every model library. A fault in the description stops
the build with its file and line.
"""

import argparse
import os
import re
import sys
from collections import defaultdict, namedtuple
from dataclasses import dataclass, field

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATOR = os.path.relpath(os.path.abspath(__file__), REPOSITORY)
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")

SIMPLE_KINDS = ("string", "boolean", "integer", "enumeration")  # fit into the attribute list
HELD_KINDS = ("embedded", "optional")                            # data values held by value
REFERENCE_KINDS = ("reference", "references")
KINDS = SIMPLE_KINDS + HELD_KINDS + REFERENCE_KINDS + ("composition",)
UNTYPED_KINDS = ("string", "boolean", "integer")
READONLY_KINDS = REFERENCE_KINDS + ("composition",)
OPTIONS = {"readonly": False, "flat": True, "names": True, "backref": True}  # option: takes "=value"


@dataclass(frozen=True)
class Profile:
    namespace: str
    root: str                # root class of every metaclass class
    root_names: tuple        # names the factory accepts for the bare root
    short_prefix: str        # element-name prefix of the short naming style
    export: str              # export macro of the classes and flat functions
    object_coll: str         # the library's names of the two collections
    reference_coll: str
    c_prefix: str            # prefix of the C handle types
    c_header: str            # the library's C header
    create: str              # the factory's flat functions
    destroy: str
    header_dir: str          # include folder of the generated files
    framework_header: str    # C declarations of the framework's flat functions, in the repository


PROFILES = {
    "uml": Profile(
        namespace="kestrom", root="RefBaseObj", root_names=("RefBaseObj", "UML:RefBaseObj"),
        short_prefix="UML:", export="KESTROM_EXPORT", object_coll="UML_ObjectColl",
        reference_coll="UML_ReferenceColl", c_prefix="Kestrom", c_header="kestrom/kestrom.h",
        create="UMLCreate", destroy="UMLDestroy", header_dir="kestrom/generated",
        framework_header="repository/include/repository/flat_framework.h"),
}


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

    @property
    def member(self):
        return self.role + "_"

    @property
    def presence(self):
        return self.role + "Present_"


@dataclass
class Enumeration:
    name: str
    literals: list
    where: str


@dataclass
class MetaClass:
    name: str
    package: str
    bases: list
    file: str
    where: str
    features: list = field(default_factory=list)
    id: int = 0      # slot in the visited set; the root has 0

    def own(self, *kinds, written_only=False):
        return [f for f in self.features if f.kind in kinds and not (written_only and f.readonly)]


@dataclass
class Metamodel:
    classes: dict
    enums: dict
    order: list = field(default_factory=list)  # bases and held values before their users


# ---- reading the description ----------------------------------------------------------------

def parse_files(paths):
    model = Metamodel({}, {})
    for path in paths:
        parse_file(path, model)
    return model


def parse_file(path, model):
    package = current = enumeration = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            words = line.split()
            if line[0].isspace():
                if enumeration is not None:
                    enumeration.literals.extend(words)
                elif current is not None:
                    current.features.append(parse_feature(words, where))
                else:
                    raise MetamodelError(where, "indented line outside a class or an enumeration")
                continue
            current = enumeration = None
            head, args = words[0], words[1:]
            if head == "package" and len(args) == 1:
                package = args[0]
            elif head == "enumeration" and len(args) == 1:
                enumeration = add_unique(model.enums, Enumeration(args[0], [], where), "enumeration")
            elif head == "class":
                if package is None:
                    raise MetamodelError(where, "class before any package line")
                current = add_unique(model.classes, parse_class(args, package, path, where), "class")
            else:
                raise MetamodelError(where, "expected package, enumeration or class")


def add_unique(table, item, what):
    if item.name in table:
        raise MetamodelError(item.where, f"{what} {item.name} defined twice (first at {table[item.name].where})")
    table[item.name] = item
    return item


def parse_class(args, package, path, where):
    name, _, bases = " ".join(args).partition(":")
    name = name.strip()
    base_list = [b for b in re.split(r"[,\s]+", bases) if b]
    for word in [name] + base_list:
        if not IDENTIFIER.fullmatch(word):
            raise MetamodelError(where, f"bad class name {word!r}")
    return MetaClass(name, package, base_list, path, where)


def parse_feature(words, where):
    kind, rest = words[0], words[1:]
    if kind not in KINDS:
        raise MetamodelError(where, f"unknown kind {kind!r}")
    if not rest or not IDENTIFIER.fullmatch(rest[0]):
        raise MetamodelError(where, f"{kind} needs a role name")
    role, rest = rest[0], rest[1:]
    ftype = ""
    if kind not in UNTYPED_KINDS:
        if not rest or rest[0].partition("=")[0] in OPTIONS:
            raise MetamodelError(where, f"{kind} {role} needs a type")
        ftype, rest = rest[0], rest[1:]
    options = {}
    for option in rest:
        key, equals, value = option.partition("=")
        if key not in OPTIONS or bool(equals) != OPTIONS[key] or (equals and not value):
            raise MetamodelError(where, f"unknown option {option!r}")
        if key in options:
            raise MetamodelError(where, f"option {key} given twice")
        options[key] = value
    names = options["names"].split(",") if "names" in options else []
    return Feature(kind, role, ftype, "readonly" in options, options.get("flat", ""), names,
                   options.get("backref", ""), where)


# ---- checking ---------------------------------------------------------------------------------

def check(model, profile, reserved):
    """Fails at the first fault; fixes the class order and the class ids."""
    for e in model.enums.values():
        check_enumeration(e, model)
    for c in model.classes.values():
        check_class(c, model, profile)
    model.order = dependency_order(model.classes)
    for number, c in enumerate(model.order, 1):
        c.id = number
    check_shared_members(model)
    check_flat_names(model, reserved)


def check_enumeration(e, model):
    if e.name in model.classes:
        raise MetamodelError(e.where, f"{e.name} is a class and an enumeration")
    if not e.literals:
        raise MetamodelError(e.where, f"enumeration {e.name} has no literals")
    for literal in e.literals:
        if not IDENTIFIER.fullmatch(literal):
            raise MetamodelError(e.where, f"bad literal {literal!r}")
        if e.literals.count(literal) > 1:
            raise MetamodelError(e.where, f"literal {literal} twice in {e.name}")


def check_class(c, model, profile):
    if c.name == profile.root:
        raise MetamodelError(c.where, f"{c.name} is the root class")
    for b in c.bases:
        if b not in model.classes:
            raise MetamodelError(c.where, f"unknown base {b}")
        if c.bases.count(b) > 1:
            raise MetamodelError(c.where, f"base {b} given twice")
    roles = set()
    for f in c.features:
        if f.role in roles:
            raise MetamodelError(f.where, f"role {f.role} twice in {c.name}")
        roles.add(f.role)
        check_feature(c, f, model)


def check_feature(c, f, model):
    if f.kind == "enumeration" and f.type not in model.enums:
        raise MetamodelError(f.where, f"unknown enumeration {f.type}")
    if f.kind in HELD_KINDS + REFERENCE_KINDS and f.type not in model.classes:
        raise MetamodelError(f.where, f"unknown class {f.type}")
    if f.kind == "composition" and f.type != "any" and f.type not in model.classes:
        raise MetamodelError(f.where, f"unknown class {f.type}")
    if f.readonly and f.kind not in READONLY_KINDS:
        raise MetamodelError(f.where, "readonly is for references and compositions")
    if f.suffix and f.suffix != c.name:
        raise MetamodelError(f.where, f"flat={f.suffix} in class {c.name}: a flat name carries its own class name")
    if f.names and len(f.names) != len(member_shapes(f)):
        raise MetamodelError(f.where, f"names= needs {len(member_shapes(f))} names")
    if f.backref:
        if f.kind != "composition":
            raise MetamodelError(f.where, "backref is for compositions only")
        target, _, role = f.backref.partition(".")
        owner = model.classes.get(target)
        if owner is None or not any(g.role == role and g.kind == "reference" for g in owner.features):
            raise MetamodelError(f.where, f"backref {f.backref} names no single reference")


def dependency_order(classes):
    """Bases and held values before the classes that need them; otherwise file order."""
    order, state = [], {}

    def visit(c, chain):
        if state.get(c.name) == "done":
            return
        if state.get(c.name) == "busy":
            raise MetamodelError(c.where, f"cycle through {' -> '.join(chain)}")
        state[c.name] = "busy"
        for b in c.bases:
            visit(classes[b], chain + [b])
        for f in c.own(*HELD_KINDS):
            visit(classes[f.type], chain + [f.type])
        state[c.name] = "done"
        order.append(c)

    for c in classes.values():
        visit(c, [c.name])
    return order


def check_shared_members(model):
    """Of the classes that have a member of the same name, exactly one keeps the plain flat names."""
    sharing = defaultdict(list)
    for c in model.order:
        for f in c.features:
            if not f.names:
                sharing[member_names(f).getter].append((c, f))
    for getter, owners in sharing.items():
        plain = [f for _, f in owners if not f.suffix]
        if len(owners) == 1 and not plain:
            raise MetamodelError(owners[0][1].where, f"flat= on {getter}, which no other class has")
        if len(owners) > 1 and len(plain) != 1:
            where = plain[1].where if plain else owners[0][1].where
            classes = ", ".join(c.name for c, _ in owners)
            raise MetamodelError(where, f"{getter} of {classes}: exactly one keeps the plain flat names")


def check_flat_names(model, reserved):
    made_by = {name: "the framework" for name in reserved}
    for c in model.order:
        for f in c.features:
            for name, _, _ in flat_functions(f):
                if name in made_by:
                    raise MetamodelError(f.where, f"flat function {name} also made by {made_by[name]}")
                made_by[name] = f.where


def framework_names(path, profile):
    """The flat names the framework and the factory export, read from their C declarations."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"REPO_C_TYPE\(\w+\)", "T", f.read())
    names = set(re.findall(r"^REPO_C_API\s[^(]*?(\w+)\s*\(", text, re.M))
    return names | set(re.findall(r'__asm__\("(\w+)"\)', text)) | {profile.create, profile.destroy}


# ---- names ------------------------------------------------------------------------------------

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


class Names:
    """Element names of classes and roles in the two naming styles."""

    def __init__(self, profile, classes):
        self.profile = profile
        self.classes = classes

    def element(self, cls):
        short, long = self.profile.short_prefix + cls, f"{self.classes[cls].package}.{cls}"
        return f"ElementName{{{cpp_string(short)}, {cpp_string(long)}}}"

    def role(self, c, f):
        short, long = f"{self.profile.short_prefix}{c.name}.{f.role}", f"{c.package}.{c.name}.{f.role}"
        texts = [cpp_string(t) for t in (f.role, short, long)]
        return "Role{" + ", ".join(texts + ["u" + t for t in texts]) + "}"


# ---- C++ emission -----------------------------------------------------------------------------

def banner(source, comment=("//", "")):
    opening, closing = comment
    return f"{opening} Generated by {GENERATOR} from {source}; do not edit.{closing}\n"


def repository_path(path):
    return os.path.relpath(os.path.abspath(path), REPOSITORY)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def enumerator(enum, literal):
    return f"{enum.name.lstrip('_')}_{literal}"


def bases_of(c, p):
    return c.bases or [p.root]


def function(signature, body):
    return f"{signature} {{\n" + "".join(f"  {line}\n" for line in body) + "}\n\n"


def emit_header(model, p):
    out = ["// The metaclass classes: members per feature kind and the fifteen virtual operations.\n",
           "#pragma once\n\n",
           '#include "repository/collections.hpp"\n#include "repository/ref_table.hpp"\n'
           '#include "repository/root_object.hpp"\n\n',
           f"namespace {p.namespace} {{\n\n",
           f"using {p.object_coll} = ObjectCollection;\n",
           f"using {p.reference_coll} = ReferenceCollection;\n\n"]
    for e in model.enums.values():
        out.append(f"enum {e.name} : std::int32_t {{\n")
        out += [f"  {enumerator(e, literal)} = {value},\n" for value, literal in enumerate(e.literals)]
        out.append("};\n\n")
    out += [emit_class_declaration(c, p) for c in model.order]
    out.append("// Every class has a slot in the set of classes a walk has visited.\n"
               f"static_assert({model.order[-1].name}::classId < VisitedClasses::capacity);\n\n"
               f"}}  // namespace {p.namespace}\n")
    return "".join(out)


PUBLIC_OVERRIDES = """\
  bool isA(const char* name) const override;
  void setRefTable(RefTablePtr* table) override;
  void externalize(XmiOutput& out, int indent, std::int32_t style, RefTablePtr* ownerTable) override;
  bool internalize(const DomElement* element, const char* documentPath) override;
"""

PROTECTED_OVERRIDES = """\
 protected:
  void setClassType(const char* name) override;
  void externalizeAttributes(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style) override;
  void externalizeAssociations(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style) override;
  void externalizeCompositions(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style) override;
  std::int32_t externalizeAttListAttributes(XmiOutput& out, VisitedClasses& visited, int indent) override;
  std::int32_t externalizeAttListAssociations(XmiOutput& out, VisitedClasses& visited, int indent) override;
  std::int32_t countCompositions(VisitedClasses& visited) override;
  bool internalizeContent(const DomElement* child, const char* documentPath) override;
  void internalizeAttList(const DomElement* element, VisitedClasses& visited) override;
  bool internalizeRefs(const DomElement* child, const char* documentPath) override;
"""


def emit_class_declaration(c, p):
    n = c.name
    bases = ", ".join(f"public virtual {b}" for b in bases_of(c, p))
    out = [f"class {p.export} {n} : {bases} {{\n public:\n",
           f"  static constexpr std::size_t classId = {c.id};\n\n",
           f"  {n}();\n  {n}(const {n}&) = delete;\n  {n}& operator=(const {n}&) = delete;\n",
           f"  ~{n}() override;\n\n", PUBLIC_OVERRIDES]
    if c.features:
        out.append("\n")
    for f in c.features:
        out += [f"  {line}\n" for line in member_declarations(f, p)]
    out += ["\n", PROTECTED_OVERRIDES]
    if c.features:
        out.append("\n private:\n")
    for f in c.features:
        out += [f"  {line}\n" for line in storage_declarations(f, p)]
    lists = c.own("references")
    if lists:
        out.append("  // Most objects hold none of their reference lists: they share one block, made on first use.\n")
        out.append("  struct ReferenceLists {\n")
        out += [f"    {p.reference_coll} {f.member};\n" for f in lists]
        out.append("  };\n  std::unique_ptr<ReferenceLists> lists_;\n")
        out.append("  ReferenceLists& lists() {\n    if (!lists_) lists_ = std::make_unique<ReferenceLists>();\n"
                   "    return *lists_;\n  }\n")
    out.append("};\n\n")
    return "".join(out)


def member_declarations(f, p):
    m, member = member_names(f), f.member
    if f.kind == "string":
        return [f"void {m.setter}(const char* text) {{ {member}.assign(text); }}",
                f"const char* {m.getter}() const noexcept {{ return {member}.get(); }}"]
    if f.kind == "boolean":
        return [f"void {m.setter}(bool value) noexcept {{ {member} = value; }}",
                f"bool {m.getter}() const noexcept {{ return {member}; }}"]
    if f.kind == "integer":
        return [f"void {m.setter}(std::int32_t value) noexcept {{ {member} = value; }}",
                f"std::int32_t {m.getter}() const noexcept {{ return {member}; }}"]
    if f.kind == "enumeration":
        return [f"void {m.setter}({f.type} value) noexcept {{ {member} = value; }}",
                f"{f.type} {m.getter}() const noexcept {{ return static_cast<{f.type}>({member}); }}"]
    if f.kind == "embedded":
        return [f"{p.root}* {m.getter}() noexcept {{ return &{member}; }}"]
    if f.kind == "optional":
        return ["// Marks the value present: the getter is the only way to change it.",
                f"{p.root}* {m.getter}() noexcept {{",
                f"  {f.presence} = true;",
                f"  return &{member};",
                "}"]
    if f.kind == "reference":
        return [f"void {m.setter}(const char* reference) {{ setReferenceString({member}, reference); }}",
                f"{p.root}* {m.getter}() const {{ return resolveReference({member}.get()); }}",
                f"const char* {m.ref_getter}() const noexcept {{ return {member}.get(); }}"]
    if f.kind == "references":
        return [f"{p.reference_coll}& {m.getter}() {{ return lists().{member}; }}"]
    return [f"{p.object_coll}& {m.getter}() noexcept {{ return {member}; }}"]


def storage_declarations(f, p):
    if f.kind in ("string", "reference"):
        return [f"Text {f.member};"]
    if f.kind == "boolean":
        return [f"bool {f.member} = false;"]
    if f.kind in ("integer", "enumeration"):
        return [f"std::int32_t {f.member} = 0;"]
    if f.kind == "embedded":
        return [f"{f.type} {f.member};"]
    if f.kind == "optional":
        return [f"{f.type} {f.member};", f"bool {f.presence} = false;"]
    if f.kind == "references":
        return []  # in the class's ReferenceLists block
    return [f"{p.object_coll} {f.member}{{this}};"]


# What each walk does with one feature, by kind; {name}, {role}, {member}, {literals}, {present},
# {target} and {pointBack} are filled in per feature.
CONTENT = {
    "string": "contentString(out, {role}, {member}, indent, style);",
    "boolean": "contentBoolean(out, {role}, {member}, indent, style);",
    "integer": "contentInteger(out, {role}, {member}, indent, style);",
    "enumeration": "contentEnumeration(out, {role}, {member}, {literals}, indent, style);",
    "embedded": "contentEmbedded(out, {role}, {member}, indent, style);",
    "optional": "if ({present}) contentEmbedded(out, {role}, {member}, indent, style);",
    "reference": "contentReference(out, *this, {role}, {member}, {target}, indent, style);",
    "references": "contentReferences(out, *this, {role}, {member}, {target}, indent, style);",
    "composition": "contentComposition(out, *this, {role}, {member}, indent, style);",
}
ATTRIBUTE_LIST = {
    "string": "pending += attListString(out, {role}, {member});",
    "boolean": "attListBoolean(out, {role}, {member});",
    "integer": "attListInteger(out, {role}, {member});",
    "enumeration": "attListEnumeration(out, {role}, {member}, {literals});",
    "embedded": "pending += 1;  // {name} is written as content",
    "optional": "pending += 1;  // {name} is written as content",
    "reference": "pending += attListReference(out, {role}, {member}, indent, lineOpen);",
    "references": "pending += attListReferences(out, {role}, {member}, indent, lineOpen);",
}
READ_ATTRIBUTE = {
    "string": "readStringAttribute(element, {role}, {member});",
    "boolean": "readBooleanAttribute(element, {role}, {member});",
    "integer": "readIntegerAttribute(element, {role}, {member});",
    "enumeration": "readEnumerationAttribute(element, {role}, {member}, {literals});",
    "reference": "readReferenceAttribute(element, {role}, {member});",
    "references": "if (hasAttribute(element, {role})) readReferencesAttribute(element, {role}, {filled});",
}
READ_ELEMENT = {
    "string": "if (readStringElement(child, {role}, {member})) return true;",
    "boolean": "if (readBooleanElement(child, {role}, {member})) return true;",
    "integer": "if (readIntegerElement(child, {role}, {member})) return true;",
    "enumeration": "if (readEnumerationElement(child, {role}, {member}, {literals})) return true;",
    "embedded": "if (readEmbeddedElement(child, {role}, {member}, documentPath)) return true;",
    "optional": "if (readOptionalElement(child, {role}, {member}, {present}, documentPath)) return true;",
    "reference": "if (readReferenceElement(child, {role}, {member})) return true;",
    "references": "if ({role}.names(child->getTagName())) return readReferencesElement(child, {role}, {filled});",
    "composition": "if (readCompositionElement(child, {role}, {member}, *this, documentPath{pointBack})) return true;",
}


def role_constant(c, f):
    return f"role_{c.name}_{f.role}"


def point_back(c, f):
    return f"pointBack_{c.name}_{f.role}"


def for_feature(template, c, f, names):
    # A reference list is read through the block it lives in, which reading creates.
    member = f"(lists_ ? lists_->{f.member} : noReferences())" if f.kind == "references" else f.member
    return template.format(
        name=f.role, role=role_constant(c, f), member=member, filled=f"lists().{f.member}",
        literals=f"literals{f.type}", present=f.presence,
        target=names.element(f.type) if f.kind in REFERENCE_KINDS else "",
        pointBack=f", {point_back(c, f)}" if f.backref else "")


def for_features(table, c, features, names):
    return [for_feature(table[f.kind], c, f, names) for f in features]


def emit_names(c, names):
    out = [f"constexpr Role {role_constant(c, f)} = {names.role(c, f)};\n" for f in c.features]
    out.append(f"constexpr ElementName element_{c.name} = {names.element(c.name)};\n\n")
    return "".join(out)


def emit_point_backs(c, classes):
    out = []
    for f in c.features:
        if f.backref:
            target, _, role = f.backref.partition(".")
            setter = member_names(next(g for g in classes[target].features if g.role == role)).setter
            out.append(f"// A {target} read into {c.name}.{f.role} names its owner.\n" + function(
                f"void {point_back(c, f)}(RefBaseObj& child, const char* ownerId)",
                [f"if (auto* value = dynamic_cast<{target}*>(&child)) value->{setter}(ownerId);"]))
    return "".join(out)


def emit_class_body(c, names, p):
    return "".join([f"// ---- {c.name} ----\n\n", emit_lifecycle(c, p), emit_writing(c, names, p),
                    emit_reading(c, names, p)])


def emit_lifecycle(c, p):
    """Construction, destruction and the three operations that only walk the bases."""
    n, bases = c.name, bases_of(c, p)
    return "".join([
        function(f"{n}::{n}()", [f"{n}::setClassType({cpp_string(n)});"] +
                 [f"{f.member}.markEmbeddedIn(this);" for f in c.own(*HELD_KINDS)]),
        f"{n}::~{n}() = default;\n\n",
        function(f"void {n}::setClassType(const char* name)", [f"{b}::setClassType(name);" for b in bases]),
        function(f"bool {n}::isA(const char* name) const",
                 [f"if (name != nullptr && std::strcmp(name, {cpp_string(n)}) == 0) return true;",
                  "return " + " || ".join(f"{b}::isA(name)" for b in bases) + ";"]),
        # Reference lists resolve through the table stack and need no table of their own.
        function(f"void {n}::setRefTable(RefTablePtr* table)",
                 [f"{b}::setRefTable(table);" for b in bases] +
                 [f"{f.member}.setRefTable(table);" for f in c.own("composition")]),
    ])


def walk(signature, bases, call, body, counts=False):
    """One class's part of a walk: once per object, its bases first in base order."""
    if counts:
        head = ["if (!visited.enter(classId)) return 0;",
                "std::int32_t pending = " + " + ".join(f"{b}::{call}" for b in bases) + ";"]
        body = body + ["return pending;"]
    else:
        head = ["if (!visited.enter(classId)) return;"] + [f"{b}::{call};" for b in bases]
    return function(signature, head + body)


def emit_writing(c, names, p):
    n, bases = c.name, bases_of(c, p)
    attributes = c.own(*SIMPLE_KINDS, *HELD_KINDS)
    references = c.own(*REFERENCE_KINDS, written_only=True)
    compositions = c.own("composition", written_only=True)
    content = "(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style)"
    attribute_list = "(XmiOutput& out, VisitedClasses& visited, int indent)"
    return "".join([
        function(f"void {n}::externalize(XmiOutput& out, int indent, std::int32_t style, RefTablePtr* ownerTable)",
                 [f"writeElement(out, element_{n}, indent, style, ownerTable);"]),
        walk(f"void {n}::externalizeAttributes{content}", bases,
             "externalizeAttributes(out, visited, indent, style)", for_features(CONTENT, c, attributes, names)),
        walk(f"void {n}::externalizeAssociations{content}", bases,
             "externalizeAssociations(out, visited, indent, style)", for_features(CONTENT, c, references, names)),
        walk(f"void {n}::externalizeCompositions{content}", bases,
             "externalizeCompositions(out, visited, indent, style)", for_features(CONTENT, c, compositions, names)),
        walk(f"std::int32_t {n}::externalizeAttListAttributes{attribute_list}", bases,
             "externalizeAttListAttributes(out, visited, indent)",
             (["beginAttributeLine(out, indent);"] if c.own(*SIMPLE_KINDS) else []) +
             for_features(ATTRIBUTE_LIST, c, attributes, names), counts=True),
        walk(f"std::int32_t {n}::externalizeAttListAssociations{attribute_list}", bases,
             "externalizeAttListAssociations(out, visited, indent)",
             (["bool lineOpen = false;"] if references else []) + for_features(ATTRIBUTE_LIST, c, references, names),
             counts=True),
        walk(f"std::int32_t {n}::countCompositions(VisitedClasses& visited)", bases,
             "countCompositions(visited)", [f"pending += {f.member}.Count();" for f in compositions],
             counts=True),
    ])


def emit_reading(c, names, p):
    n, bases = c.name, bases_of(c, p)
    linked = c.own(*REFERENCE_KINDS) + c.own("composition")
    if not linked:
        refs = function(f"bool {n}::internalizeRefs(const DomElement* /*child*/, const char* /*documentPath*/)",
                        ["return false;"])
    else:
        path = "documentPath" if c.own("composition") else "/*documentPath*/"
        refs = function(f"bool {n}::internalizeRefs(const DomElement* child, const char* {path})",
                        ["if (!hasChildNodes(child)) return false;"] + for_features(READ_ELEMENT, c, linked, names) +
                        ["return false;"])
    return "".join([
        function(f"bool {n}::internalize(const DomElement* element, const char* documentPath)",
                 ["return readElement(element, documentPath);"]),
        walk(f"void {n}::internalizeAttList(const DomElement* element, VisitedClasses& visited)", bases,
             "internalizeAttList(element, visited)",
             for_features(READ_ATTRIBUTE, c, c.own(*SIMPLE_KINDS, *REFERENCE_KINDS), names)),
        function(f"bool {n}::internalizeContent(const DomElement* child, const char* documentPath)",
                 ["if (" + " || ".join(f"{b}::internalizeContent(child, documentPath)" for b in bases) +
                  ") return true;"] +
                 for_features(READ_ELEMENT, c, c.own(*SIMPLE_KINDS, *HELD_KINDS), names) +
                 [f"return {n}::internalizeRefs(child, documentPath);"]),
        refs,
    ])


# shape: (C result, C parameters after the handle, body reaching the object as o); {cls},
# {member} and {type} are filled in per function, {obj}, {refs} and {objs} per profile.
SHAPES = {
    "set_text": ("void", "const char* text",
                 "if (auto* o = as<{cls}>(object)) shielded([&] {{ o->{member}(text); }});"),
    "set_ref": ("void", "const char* reference",
                "if (auto* o = as<{cls}>(object)) shielded([&] {{ o->{member}(reference); }});"),
    "get_text": ("const char*", "",
                 "const auto* o = as<{cls}>(object);\n  return o ? o->{member}() : nullptr;"),
    "vb_text": ("int32_t", "char* buffer, int32_t size",
                "const auto* o = as<{cls}>(object);\n  return o ? copyToBuffer(o->{member}(), buffer, size) : 0;"),
    "set_bool": ("void", "int16_t value", "if (auto* o = as<{cls}>(object)) o->{member}(value != 0);"),
    "get_bool": ("int16_t", "", "const auto* o = as<{cls}>(object);\n  return o && o->{member}() ? 1 : 0;"),
    "set_int": ("void", "int32_t value", "if (auto* o = as<{cls}>(object)) o->{member}(value);"),
    "set_enum": ("void", "int32_t value",
                 "if (auto* o = as<{cls}>(object)) o->{member}(static_cast<{type}>(value));"),
    "get_int": ("int32_t", "", "const auto* o = as<{cls}>(object);\n  return o ? o->{member}() : 0;"),
    "get_held": ("{obj}*", "", "auto* o = as<{cls}>(object);\n  return o ? handle(o->{member}()) : nullptr;"),
    "get_target": ("{obj}*", "",
                   "const auto* o = as<{cls}>(object);\n"
                   "  return o ? shielded([&] {{ return handle(o->{member}()); }}) : nullptr;"),
    "get_references": ("{refs}*", "",
                       "auto* o = as<{cls}>(object);\n"
                       "  return o ? reinterpret_cast<{refs}*>(&o->{member}()) : nullptr;"),
    "get_composition": ("{objs}*", "",
                        "auto* o = as<{cls}>(object);\n"
                        "  return o ? reinterpret_cast<{objs}*>(&o->{member}()) : nullptr;"),
}


def c_types(p):
    return {"obj": f"{p.c_prefix}Object", "refs": f"{p.c_prefix}ReferenceColl", "objs": f"{p.c_prefix}ObjectColl"}


def c_declaration(name, shape, p):
    result, params, _ = SHAPES[shape]
    args = ", ".join([f"{p.c_prefix}Object* object"] + ([params] if params else []))
    return f"{result.format(**c_types(p))} {name}({args})"


def emit_flat_functions(c, p):
    out = []
    for f in c.features:
        for name, member, shape in flat_functions(f):
            body = SHAPES[shape][2].format(cls=c.name, member=member, type=f.type, **c_types(p))
            out.append(f"{p.export} {c_declaration(name, shape, p)} {{\n  {body}\n}}\n")
    return "".join(out)


def emit_package_source(in_file, model, names, p):
    out = [f'#include "{p.header_dir}/internal.hpp"\n\n',
           f"namespace {p.namespace} {{\nnamespace {{\n\n"]
    out += [emit_point_backs(c, model.classes) for c in in_file]
    out += [emit_names(c, names) for c in in_file]
    out.append("}  // namespace\n\n")
    out += [emit_class_body(c, names, p) for c in in_file]
    out.append(f"}}  // namespace {p.namespace}\n\nusing namespace {p.namespace};\n\nextern \"C\" {{\n\n")
    out += [emit_flat_functions(c, p) + "\n" for c in in_file if c.features]
    out.append("}  // extern \"C\"\n")
    return "".join(out)


def emit_internal_header(model, p):
    out = ["// What the generated sources share: enumeration literals and the handle conversions.\n",
           "#pragma once\n\n",
           f'#include "{p.header_dir}/metaclasses.hpp"\n',
           '#include "repository/flat_boundary.hpp"\n#include "repository/ref_table.hpp"\n'
           '#include "repository/xmi_features.hpp"\n\n',
           f"#include <{p.c_header}>\n\n#include <cstring>\n\n",
           f"namespace {p.namespace} {{\n\n"]
    for e in model.enums.values():
        texts = ", ".join(cpp_string(literal) for literal in e.literals)
        xml_texts = ", ".join("u" + cpp_string(literal) for literal in e.literals)
        out.append(f"inline constexpr const char* literalText{e.name}[] = {{{texts}}};\n"
                   f"inline constexpr const XMLCh* literalXml{e.name}[] = {{{xml_texts}}};\n"
                   f"inline constexpr EnumLiterals literals{e.name}{{literalText{e.name}, literalXml{e.name}, "
                   f"{len(e.literals)}}};\n\n")
    out.append("// The object behind a handle when it is of class T (or derived from it), else null.\n"
               f"template <typename T>\nT* as({p.c_prefix}Object* object) {{\n"
               f"  return object ? dynamic_cast<T*>(reinterpret_cast<{p.root}*>(object)) : nullptr;\n}}\n\n"
               f"inline {p.c_prefix}Object* handle({p.root}* object) {{ "
               f"return reinterpret_cast<{p.c_prefix}Object*>(object); }}\n\n"
               f"}}  // namespace {p.namespace}\n")
    return "".join(out)


def emit_factory(model, p):
    entries = [(name, p.root) for name in p.root_names]
    for c in model.order:
        entries += [(c.name, c.name), (p.short_prefix + c.name, c.name), (f"{c.package}.{c.name}", c.name)]
    table = "".join(f"      {{{cpp_string(name)}, make<{cls}>}},\n" for name, cls in entries)
    return (f'#include "{p.header_dir}/internal.hpp"\n#include "repository/factory.hpp"\n\n'
            "#include <memory>\n#include <string_view>\n#include <unordered_map>\n\n"
            f"namespace {p.namespace} {{\nnamespace {{\n\n"
            f"using Maker = {p.root}* (*)();\n\n"
            f"template <typename T>\n{p.root}* make() {{\n  return std::make_unique<T>().release();\n}}\n\n"
            "// Every class under its plain, short and package-qualified name.\n"
            "const std::unordered_map<std::string_view, Maker>& names() {\n"
            "  static const std::unordered_map<std::string_view, Maker> table = {\n"
            f"{table}  }};\n  return table;\n}}\n\n}}  // namespace\n\n"
            f"{p.root}* createObject(const char* name) {{\n"
            "  if (name == nullptr) return nullptr;\n"
            "  const auto& table = names();\n"
            "  const auto found = table.find(name);\n"
            "  return found == table.end() ? nullptr : found->second();\n}\n\n"
            f"}}  // namespace {p.namespace}\n\nusing namespace {p.namespace};\n\nextern \"C\" {{\n\n"
            f"{p.export} {p.c_prefix}Object* {p.create}(const char* name) {{\n"
            "  return shielded([&] { return handle(createObject(name)); });\n}\n\n"
            "// Only what nobody owns can be destroyed: a member of a composition or a value held by\n"
            "// another object is refused.\n"
            f"{p.export} int16_t {p.destroy}({p.c_prefix}Object* object) {{\n"
            f"  {p.root}* doomed = reinterpret_cast<{p.root}*>(object);\n"
            "  if (doomed == nullptr || doomed->isOwned()) return 0;\n"
            "  delete doomed;\n  return 1;\n}\n\n"
            "}  // extern \"C\"\n")


def emit_c_header(model, p):
    out = ["/* Flat functions of the metaclass classes; included by the library's C header. */\n\n"]
    for c in model.order:
        if c.features:
            out.append(f"/* {c.name} */\n")
            out += [f"REPO_C_API {c_declaration(name, shape, p)};\n"
                    for f in c.features for name, _, shape in flat_functions(f)]
    return "".join(out)


# ---- driver -----------------------------------------------------------------------------------

def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def source_name(path):
    return os.path.splitext(os.path.basename(path))[0] + ".cpp"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--profile", required=True, choices=sorted(PROFILES))
    parser.add_argument("--output", required=True, help="folder that receives the profile's header folder")
    parser.add_argument("--list-sources", action="store_true", help="print the names of the sources it writes")
    parser.add_argument("files", nargs="+", help="the metamodel description (*.mm)")
    args = parser.parse_args()
    p = PROFILES[args.profile]
    files = sorted(args.files)
    if args.list_sources:
        print(";".join([source_name(f) for f in files] + ["factory.cpp"]))
        return 0
    try:
        model = parse_files(files)
        check(model, p, framework_names(os.path.join(REPOSITORY, p.framework_header), p))
    except (MetamodelError, OSError) as error:
        print(f"{GENERATOR}: {error}", file=sys.stderr)
        return 1

    names = Names(p, model.classes)
    folder = repository_path(os.path.dirname(files[0]))
    out_dir = os.path.join(args.output, p.header_dir)
    os.makedirs(out_dir, exist_ok=True)
    outputs = {
        "metaclasses.hpp": banner(folder) + emit_header(model, p),
        "internal.hpp": banner(folder) + emit_internal_header(model, p),
        "flat_classes.h": banner(folder, ("/*", " */")) + emit_c_header(model, p),
        "factory.cpp": banner(folder) + emit_factory(model, p),
    }
    for path in files:
        in_file = [c for c in model.order if c.file == path]
        outputs[source_name(path)] = banner(repository_path(path)) + emit_package_source(in_file, model, names, p)
    for name, text in outputs.items():
        write_if_changed(os.path.join(out_dir, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
