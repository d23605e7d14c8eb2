"""The repository target: C++ classes on the repository core, their flat C functions and the
factory, for a library whose binding names its namespace, root class and C handle types.

Writes into <output>/<namespace>/generated/: the class declarations (metaclasses.hpp, in
dependency order), the definitions the generated sources share (internal.hpp), one source per
description file with its class bodies and flat functions, the factory (factory.cpp) and the C
declarations of the per-class flat functions (flat_classes.h); and into
<output>/<namespace>/repository/ the library's copy of the core headers.
"""

import os
import re
from dataclasses import dataclass, replace

from ..binding import read_binding
from ..checks import check
from ..emit import banner
from ..model import GENERATOR, HELD_KINDS, REFERENCE_KINDS, REPOSITORY, SIMPLE_KINDS, VALUE_KINDS, repository_path
from ..names import flat_functions, member_names


@dataclass(frozen=True)
class Profile:
    binding: str             # the library's binding header, relative to the project root
    short_prefix: str        # element-name prefix of the short naming style
    object_coll: str         # the library's names of the two collections
    reference_coll: str
    c_header: str            # the library's C header
    create: str              # the factory's flat functions
    destroy: str
    # The binding's root is described in the metamodel: its features are generated into the
    # framework's root class (root_features.hpp, which the binding's REPO_ROOT_FEATURES_HEADER
    # includes), and the factory takes its three names like any class's.
    described_root: bool = False
    extensions: tuple = ()   # what of model.EXTENSIONS the description may use
    # Plain values (the kinds value and valuelist): (description name, C handle type) of each
    # value type and of the list type, and the header that declares them.
    value_types: tuple = ()
    value_list: tuple = ()
    values_header: str = ""


class Library:
    """A profile with its binding: everything the emitters name."""

    def __init__(self, profile):
        self.binding = read_binding(os.path.join(REPOSITORY, profile.binding))
        self.profile = profile
        self.namespace = self.binding.namespace
        self.root = self.binding.root
        self.export = self.binding.export
        self.c_prefix = self.binding.c_type("")
        self.root_names = self.binding.root_names
        self.header_dir = f"{self.namespace}/generated"
        self.core_dir = f"{self.namespace}/repository"

    def __getattr__(self, name):
        return getattr(self.profile, name)


def source_names(files):
    return [source_name(f) for f in files] + ["factory.cpp"]


def source_name(path):
    return os.path.splitext(os.path.basename(path))[0] + ".cpp"


def generate(profile, model, files):
    """{path under the output folder: text} of every file the library's build needs."""
    p = Library(profile)
    core = p.binding.core_copies(REPOSITORY)
    p.capacity = visited_capacity(core["visited.hpp"])
    check(model, p.root, framework_names(core["flat_framework.h"], p), p.capacity, p.described_root, p.extensions,
          [name for name, _ in p.value_types])
    names = Names(p, model.classes)
    folder = repository_path(os.path.dirname(files[0]))
    outputs = {
        "metaclasses.hpp": banner(folder) + emit_header(model, p),
        "internal.hpp": banner(folder) + emit_internal_header(model, p),
        "flat_classes.h": banner(folder, ("/*", " */")) + emit_c_header(model, p),
        "factory.cpp": banner(folder) + emit_factory(model, p),
    }
    if p.described_root:
        outputs["root_features.hpp"] = banner(folder) + emit_root_features(model.classes[p.root], p)
    for path in files:
        in_file = [c for c in model.order if c.file == path]
        outputs[source_name(path)] = banner(repository_path(path)) + emit_package_source(in_file, model, names, p)
    result = {f"{p.header_dir}/{name}": text for name, text in outputs.items()}
    result.update({f"{p.core_dir}/{name}": text for name, text in core.items()})
    return result


def framework_names(flat_framework, p):
    """The flat names the framework and the factory export, read from their C declarations."""
    names = set(re.findall(rf"^{re.escape(p.binding.c_api)}\s[^(]*?(\w+)\s*\(", flat_framework, re.M))
    return names | set(re.findall(r'__asm__\("(\w+)"\)', flat_framework)) | {p.create, p.destroy}


def visited_capacity(visited):
    """How many classes, the root included, the core's set of visited classes has room for."""
    return int(re.search(r"capacity = (\d+);", visited).group(1))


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

def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def type_name(enum):
    """The C++ name of an enumeration: a leading "_" before a capital, which would make it a
    reserved identifier, is dropped (of the last name of one declared inside a class)."""
    owner, colons, name = enum.rpartition("::")
    return owner + colons + (name[1:] if re.fullmatch(r"_[A-Z]\w*", name) else name)


def enumerator(enum, literal):
    return f"{enum.local_name.lstrip('_')}_{literal}"


def bases_of(c, p):
    return c.bases or [p.root]


def function(signature, body):
    return f"{signature} {{\n" + "".join(f"  {line}\n" for line in body) + "}\n\n"


def emit_header(model, p):
    out = ["// The metaclass classes: members per feature kind and the fifteen virtual operations.\n",
           "#pragma once\n\n",
           f'#include "{p.core_dir}/collections.hpp"\n#include "{p.core_dir}/ref_table.hpp"\n'
           f'#include "{p.core_dir}/root_object.hpp"\n\n',
           f"#include <{p.values_header}>\n\n" if p.values_header else "",
           f"namespace {p.namespace} {{\n\n",
           f"using {p.object_coll} = ObjectCollection;\n",
           f"using {p.reference_coll} = ReferenceCollection;\n\n"]
    for e in model.enums.values():
        if not e.owner:
            out += [line + "\n" for line in enum_declaration(e)] + ["\n"]
    out += operation_results(model, p)
    out += [emit_class_declaration(c, model, p) for c in model.order if c.name != p.root]
    out.append("// Every class has a slot in the set of classes a walk has visited.\n"
               f"static_assert({model.order[-1].name}::classId < VisitedClasses::capacity);\n\n"
               f"}}  // namespace {p.namespace}\n")
    return "".join(out)


def enum_declaration(e):
    return ([f"enum {type_name(e.local_name)} : std::int32_t {{"] +
            [f"  {enumerator(e, literal)} = {value}," for value, literal in enumerate(e.literals)] + ["};"])


def operation_results(model, p):
    """Forward declarations of the classes that operations answer."""
    results = sorted({o.result for c in model.order for o in c.operations} - {"references", p.root})
    return [f"class {name};\n" for name in results] + (["\n"] if results else [])


def operation_declaration(o, p):
    result = p.reference_coll if o.result == "references" else o.result
    return f"{result}* {o.name}();  // written by hand"


def emit_root_features(c, p):
    """The root's described features, included into the body of the framework's root class."""
    # The root class comes before the library's collection names and the reference helpers.
    framework = replace(p.profile, object_coll="ObjectCollection", reference_coll="ReferenceCollection")
    framework = Library(framework)
    out = ["// The root's described features: members per feature kind; included into the root class.\n",
           " public:\n"]
    for f in c.features:
        if f.kind == "reference":
            m = member_names(f)
            out += [f"  void {m.setter}(const char* reference);\n", f"  {p.root}* {m.getter}() const;\n",
                    f"  const char* {m.ref_getter}() const noexcept {{ return {f.member}.get(); }}\n"]
        else:
            out += [f"  {line}\n" for line in member_declarations(f, framework)]
    out += [f"  {operation_declaration(o, framework)}\n" for o in c.operations]
    out.append("\n private:\n")
    for f in c.features:
        out += [f"  {line}\n" for line in storage_declarations(f, framework)]
    out += reference_lists_block(c, framework)
    return "".join(out)


def emit_root_references(c, p):
    """The root's single-reference accessors, which its class body only declares."""
    out = []
    for f in c.own("reference"):
        m = member_names(f)
        out.append(function(f"void {p.root}::{m.setter}(const char* reference)",
                            [f"setReferenceString({f.member}, reference);"]))
        out.append(function(f"{p.root}* {p.root}::{m.getter}() const", [f"return resolveReference({f.member}.get());"]))
    return "".join(out)


def reference_lists_block(c, p):
    lists = c.own("references")
    if not lists:
        return []
    out = ["  // Most objects hold none of their reference lists: they share one block, made on first use.\n",
           "  struct ReferenceLists {\n"]
    out += [f"    {p.reference_coll} {f.member};\n" for f in lists]
    out.append("  };\n  std::unique_ptr<ReferenceLists> lists_;\n")
    out.append("  ReferenceLists& lists() {\n    if (!lists_) lists_ = std::make_unique<ReferenceLists>();\n"
               "    return *lists_;\n  }\n")
    return out


PUBLIC_OVERRIDES = """\
  void setRefTable(RefTablePtr* table) override;
  void externalize(XmiOutput& out, int indent, std::int32_t style, RefTablePtr* ownerTable) override;
  bool internalize(const DomElement* element, const char* documentPath) override;
"""

PROTECTED_OVERRIDES = """\
 protected:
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


def emit_class_declaration(c, model, p):
    n = c.name
    bases = ", ".join(f"public virtual {b}" for b in bases_of(c, p))
    out = [f"class {p.export} {n} : {bases} {{\n public:\n"]
    for e in model.enums.values():
        if e.owner == n:
            out += [f"  {line}\n" for line in enum_declaration(e)] + ["\n"]
    out += [
           f"  static constexpr std::size_t classId = {c.id};\n\n",
           f"  {n}();\n  {n}(const {n}&) = delete;\n  {n}& operator=(const {n}&) = delete;\n",
           f"  ~{n}() override;\n\n", PUBLIC_OVERRIDES]
    if c.features:
        out.append("\n")
    for f in c.features:
        out += [f"  {line}\n" for line in member_declarations(f, p)]
    out += [f"  {operation_declaration(o, p)}\n" for o in c.operations]
    out += ["\n", PROTECTED_OVERRIDES]
    if c.features:
        out.append("\n private:\n")
    for f in c.features:
        out += [f"  {line}\n" for line in storage_declarations(f, p)]
    out += reference_lists_block(c, p)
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
        enum = type_name(f.type)
        return [f"void {m.setter}({enum} value) noexcept {{ {member} = value; }}",
                f"{enum} {m.getter}() const noexcept {{ return static_cast<{enum}>({member}); }}"]
    if f.kind == "embedded":
        return getter_pair(f"{p.root}*", m.getter, f"&{member}")
    if f.kind == "optional":
        return ["// Marks the value present: the getter is the only way to change it.",
                f"{p.root}* {m.getter}() noexcept {{",
                f"  {f.presence} = true;",
                f"  return &{member};",
                "}",
                "// The value when present, else null; marks nothing.",
                f"const {p.root}* {m.getter}() const noexcept {{ return {f.presence} ? &{member} : nullptr; }}"]
    if f.adopt:
        value = type_name(f.type)
        return ["// Takes the value over, unless another holder owns it (false, nothing changes); null puts a",
                "// new empty value in. The value held before is no longer this object's.",
                f"bool {m.setter}({value}* value) {{ return {member}.adopt(value); }}"] + \
            getter_pair(f"{value}*", m.getter, f"{member}.get()")
    if f.kind == "value":
        return getter_pair(f"{type_name(f.type)}&", m.getter, member)
    if f.kind == "valuelist":
        return getter_pair(f"{p.value_list[0]}&", m.getter, member)
    if f.kind == "reference":
        return [f"void {m.setter}(const char* reference) {{ setReferenceString({member}, reference); }}",
                f"{p.root}* {m.getter}() const {{ return resolveReference({member}.get()); }}",
                f"const char* {m.ref_getter}() const noexcept {{ return {member}.get(); }}"]
    if f.kind == "references":
        return [f"{p.reference_coll}& {m.getter}() {{ return lists().{member}; }}",
                "// Makes no block: an object that holds no list answers the empty one.",
                f"const {p.reference_coll}& {m.getter}() const noexcept {{ "
                f"return lists_ ? lists_->{member} : noReferences(); }}"]
    return getter_pair(f"{p.object_coll}&", m.getter, member)


def getter_pair(result, getter, expression):
    """A getter that hands out the object's own part, and its const twin."""
    return [f"{result} {getter}() noexcept {{ return {expression}; }}",
            f"const {result} {getter}() const noexcept {{ return {expression}; }}"]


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
    if f.adopt:
        return [f"Adopted<{type_name(f.type)}> {f.member};"]
    if f.kind == "value":
        return [f"{type_name(f.type)} {f.member};"]
    if f.kind == "valuelist":
        return [f"{p.value_list[0]} {f.member}{{listTrueType<{type_name(f.type)}>}};"]
    if f.kind == "references":
        return []  # in the class's ReferenceLists block
    return [f"{p.object_coll} {f.member}{{this}};"]


# What each walk does with one feature, by kind; {name}, {role}, {member}, {value}, {literals},
# {present}, {target} and {pointBack} are filled in per feature.
CONTENT = {
    "string": "contentString(out, {role}, {member}, indent, style);",
    "boolean": "contentBoolean(out, {role}, {member}, indent, style);",
    "integer": "contentInteger(out, {role}, {member}, indent, style);",
    "enumeration": "contentEnumeration(out, {role}, {member}, {literals}, indent, style);",
    "embedded": "contentEmbedded(out, {role}, {member}, indent, style);",
    "optional": "if ({present}) contentEmbedded(out, {role}, {member}, indent, style);",
    "value": "contentValue(out, {role}, {value}, indent, style);",
    "valuelist": "contentValueList(out, {role}, {member}, indent, style);",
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
    "value": "pending += 1;  // {name} is written as content",
    "valuelist": "pending += 1;  // {name} is written as content, even when empty",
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
    "value": "if (readValueElement(child, {role}, {value})) return true;",
    "valuelist": "if (readValueListElement(child, {role}, {member})) return true;",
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
        value=f"*{f.member}" if f.adopt else f.member,
        literals="literals" + f.type.replace("::", "_"), present=f.presence,
        target=names.element(f.type) if f.kind in REFERENCE_KINDS else "",
        pointBack=f", {point_back(c, f)}" if f.backref else "")


def for_features(table, c, features, names):
    return [for_feature(table[f.kind], c, f, names) for f in features]


def emit_names(c, names):
    out = [f"constexpr Role {role_constant(c, f)} = {names.role(c, f)};\n" for f in c.features if not f.transient]
    if c.name != names.profile.root:  # the framework writes the root's element
        out.append(f"constexpr ElementName element_{c.name} = {names.element(c.name)};\n")
    out.append("\n")
    return "".join(out)


def emit_point_backs(c, classes, p):
    out = []
    for f in c.features:
        if f.backref:
            target, _, role = f.backref.partition(".")
            setter = member_names(next(g for g in classes[target].features if g.role == role)).setter
            out.append(f"// A {target} read into {c.name}.{f.role} names its owner.\n" + function(
                f"void {point_back(c, f)}({p.root}& child, const char* ownerId)",
                [f"if (auto* value = dynamic_cast<{target}*>(&child)) value->{setter}(ownerId);"]))
    return "".join(out)


def emit_class_body(c, names, p):
    if c.name == p.root:  # the framework writes its life cycle, externalize and internalize
        return "".join([f"// ---- {c.name} ----\n\n", emit_root_references(c, p),
                        emit_writing(c, names, p, root=True), emit_reading(c, names, p, root=True)])
    return "".join([f"// ---- {c.name} ----\n\n", emit_lifecycle(c, p), emit_writing(c, names, p),
                    emit_reading(c, names, p)])


def emit_lifecycle(c, p):
    """Construction, destruction and the operation that only walks the bases."""
    n, bases = c.name, bases_of(c, p)
    return "".join([
        function(f"{n}::{n}()", [f"setClassType({cpp_string(n)}, classId);"] +
                 [f"{f.member}.markEmbeddedIn(this);" for f in c.own(*HELD_KINDS)]),
        f"{n}::~{n}() = default;\n\n",
        # Reference lists resolve through the table stack and need no table of their own.
        function(f"void {n}::setRefTable(RefTablePtr* table)",
                 [f"{b}::setRefTable(table);" for b in bases] +
                 [f"{f.member}.setRefTable(table);" for f in c.own("composition")]),
    ])


def walk(signature, bases, call, body, counts=False):
    """One class's part of a walk: once per object, its bases first in base order."""
    if counts:
        head = ["if (!visited.enter(classId)) return 0;",
                "std::int32_t pending = " + (" + ".join(f"{b}::{call}" for b in bases) or "0") + ";"]
        body = body + ["return pending;"]
    else:
        head = ["if (!visited.enter(classId)) return;"] + [f"{b}::{call};" for b in bases]
        if not bases and not body:  # a root level without such features only marks itself visited
            signature = UNUSED_PARAMETER.sub(lambda m: m.group(1) + m.group(2) + f"/*{m.group(3)}*/", signature)
    return function(signature, head + body)


# A parameter of a signature other than the visited set: its type, the blank, its name.
UNUSED_PARAMETER = re.compile(r"([(,]\s*)([\w:]+[&*]?\s+)(?!visited\b)(\w+)(?=[,)])")


def emit_writing(c, names, p, root=False):
    n, bases = c.name, c.bases if root else bases_of(c, p)
    attributes = c.own(*SIMPLE_KINDS, *HELD_KINDS, *VALUE_KINDS)
    references = c.own(*REFERENCE_KINDS, written_only=True)
    compositions = c.own("composition", written_only=True)
    content = "(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style)"
    attribute_list = "(XmiOutput& out, VisitedClasses& visited, int indent)"
    return "".join([
        "" if root else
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


def emit_reading(c, names, p, root=False):
    n, bases = c.name, c.bases if root else bases_of(c, p)
    linked = c.own(*REFERENCE_KINDS, read_only=True) + c.own("composition")
    if not linked:
        refs = function(f"bool {n}::internalizeRefs(const DomElement* /*child*/, const char* /*documentPath*/)",
                        ["return false;"])
    else:
        path = "documentPath" if c.own("composition") else "/*documentPath*/"
        refs = function(f"bool {n}::internalizeRefs(const DomElement* child, const char* {path})",
                        ["if (!hasChildNodes(child)) return false;"] + for_features(READ_ELEMENT, c, linked, names) +
                        ["return false;"])
    # The root's level reads the extension block where the others ask their bases.
    asked = ["readExtensionBlock(child)"] if root else [f"{b}::internalizeContent(child, documentPath)" for b in bases]
    return "".join([
        "" if root else
        function(f"bool {n}::internalize(const DomElement* element, const char* documentPath)",
                 ["return readElement(element, documentPath);"]),
        walk(f"void {n}::internalizeAttList(const DomElement* element, VisitedClasses& visited)", bases,
             "internalizeAttList(element, visited)",
             for_features(READ_ATTRIBUTE, c, c.own(*SIMPLE_KINDS, *REFERENCE_KINDS, read_only=True), names)),
        function(f"bool {n}::internalizeContent(const DomElement* child, const char* documentPath)",
                 ["if (" + " || ".join(asked) + ") return true;"] +
                 for_features(READ_ELEMENT, c, c.own(*SIMPLE_KINDS, *HELD_KINDS, *VALUE_KINDS), names) +
                 [f"return {n}::internalizeRefs(child, documentPath);"]),
        refs,
    ])


# shape: (C result, C parameters after the handle, body reaching the object as o); {cls},
# {member}, {type}, {handle} and {value} are filled in per function, {obj}, {refs} and {objs}
# per profile.
SHAPES = {
    "set_text": ("void", "const char* text",
                 "if (auto* o = as<{cls}>(object)) o->{member}(text);"),
    "set_ref": ("void", "const char* reference",
                "if (auto* o = as<{cls}>(object)) o->{member}(reference);"),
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
    "get_value": ("{handle}*", "",
                  "auto* o = as<{cls}>(object);\n  return o ? reinterpret_cast<{handle}*>(&o->{member}()) : nullptr;"),
    "set_adopted": ("void", "{handle}* value",
                    "if (auto* o = as<{cls}>(object)) o->{member}(reinterpret_cast<{value}*>(value));"),
    "get_adopted": ("{handle}*", "",
                    "auto* o = as<{cls}>(object);\n  return o ? reinterpret_cast<{handle}*>(o->{member}()) : nullptr;"),
    "get_target": ("{obj}*", "",
                   "const auto* o = as<{cls}>(object);\n"
                   "  return o ? handle(o->{member}()) : nullptr;"),
    "get_references": ("{refs}*", "",
                       "auto* o = as<{cls}>(object);\n"
                       "  return o ? reinterpret_cast<{refs}*>(&o->{member}()) : nullptr;"),
    "get_composition": ("{objs}*", "",
                        "auto* o = as<{cls}>(object);\n"
                        "  return o ? reinterpret_cast<{objs}*>(&o->{member}()) : nullptr;"),
}


def c_types(p):
    return {"obj": f"{p.c_prefix}Object", "refs": f"{p.c_prefix}ReferenceColl", "objs": f"{p.c_prefix}ObjectColl"}


def value_handle(f, p):
    """The C handle type of a value feature's value or list."""
    if f.kind == "valuelist":
        return p.value_list[1]
    return dict(p.value_types).get(f.type, "")


# The shapes that only read take a const handle.
READING_SHAPES = ("get_text", "vb_text", "get_bool", "get_int", "get_target")


def c_declaration(name, shape, f, p):
    result, params, _ = SHAPES[shape]
    handle = f"const {p.c_prefix}Object* object" if shape in READING_SHAPES else f"{p.c_prefix}Object* object"
    args = ", ".join([handle] + ([params.format(handle=value_handle(f, p))] if params else []))
    return f"{result.format(handle=value_handle(f, p), **c_types(p))} {name}({args})"


def emit_flat_functions(c, p):
    """Each flat function runs its shape's body behind the boundary no exception crosses."""
    out = []
    for f in c.features:
        for name, member, shape in flat_functions(f):
            result = SHAPES[shape][0].format(handle=value_handle(f, p), **c_types(p))
            body = SHAPES[shape][2].format(cls=c.name, member=member, type=type_name(f.type),
                                           handle=value_handle(f, p), value=type_name(f.type), **c_types(p))
            body = body.replace("\n  ", "\n    ")
            call = (f"shielded([&] {{\n    {body}\n  }});" if result == "void" else
                    f"return shielded([&]() -> {result} {{\n    {body}\n  }});")
            out.append(f"{p.export} {c_declaration(name, shape, f, p)} {{\n  {call}\n}}\n")
    return "".join(out)


def emit_package_source(in_file, model, names, p):
    out = [f'#include "{p.header_dir}/internal.hpp"\n\n',
           f"namespace {p.namespace} {{\nnamespace {{\n\n"]
    out += [emit_point_backs(c, model.classes, p) for c in in_file]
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
           f'#include "{p.core_dir}/flat_boundary.hpp"\n#include "{p.core_dir}/ref_table.hpp"\n'
           f'#include "{p.core_dir}/xmi_features.hpp"\n\n',
           f"#include <{p.c_header}>\n\n#include <xmi/flat_text.hpp>\n\n",
           f"namespace {p.namespace} {{\n\n"]
    for e in model.enums.values():
        texts = ", ".join(cpp_string(literal) for literal in e.literals)
        xml_texts = ", ".join("u" + cpp_string(literal) for literal in e.literals)
        out.append(f"inline constexpr const char* literalText{e.symbol}[] = {{{texts}}};\n"
                   f"inline constexpr const XMLCh* literalXml{e.symbol}[] = {{{xml_texts}}};\n"
                   f"inline constexpr EnumLiterals literals{e.symbol}{{literalText{e.symbol}, literalXml{e.symbol}, "
                   f"{len(e.literals)}}};\n\n")
    out.append("using xmi::copyToBuffer;\n\n"
               "// The object behind a handle when it is of class T (or derived from it), else null.\n"
               f"template <typename T>\nT* as({p.c_prefix}Object* object) {{\n"
               f"  return object ? dynamic_cast<T*>(reinterpret_cast<{p.root}*>(object)) : nullptr;\n}}\n\n"
               f"template <typename T>\nconst T* as(const {p.c_prefix}Object* object) {{\n"
               f"  return object ? dynamic_cast<const T*>(reinterpret_cast<const {p.root}*>(object)) : nullptr;\n}}\n\n"
               f"inline {p.c_prefix}Object* handle({p.root}* object) {{ "
               f"return reinterpret_cast<{p.c_prefix}Object*>(object); }}\n\n"
               f"}}  // namespace {p.namespace}\n")
    return "".join(out)


def ancestor_ids(c, classes):
    """The ids of the class, of every class it derives from and of the root."""
    ids, pending = {0}, [c]
    while pending:
        current = pending.pop()
        if current.id not in ids:
            ids.add(current.id)
            pending += [classes[b] for b in current.bases]
    return ids


def emit_class_table(model, p):
    """isKindOf: the plain class names by id, and each class's ancestors as words of bits."""
    words = (p.capacity + 63) // 64
    classes = [(p.binding.values["REPO_ROOT_NAME"].strip('"'), {0})] + \
              [(c.name, ancestor_ids(c, model.classes)) for c in model.order if c.name != p.root]
    by_name = "".join(f"    {{{cpp_string(name)}, {number}}},\n"
                      for number, (name, _) in sorted(enumerate(classes), key=lambda entry: entry[1][0]))
    rows = "".join("    {" + ", ".join(f"0x{sum(1 << i for i in ids if i // 64 == w) >> (64 * w):x}u"
                                        for w in range(words)) + "},\n" for _, ids in classes)
    return ("// Every class's plain name with its id, in name order, and each class's ancestors (itself and\n"
            "// the root included) as a set of ids.\n"
            f"constexpr std::pair<std::string_view, std::size_t> classIds[] = {{\n{by_name}}};\n"
            f"constexpr std::uint64_t ancestors[][{words}] = {{\n{rows}}};\n\n")


def emit_factory(model, p):
    entries = [] if p.described_root else [(name, p.root) for name in p.root_names]
    for c in model.order:
        entries += [(c.name, c.name), (p.short_prefix + c.name, c.name), (f"{c.package}.{c.name}", c.name)]
    table = "".join(f"      {{{cpp_string(name)}, make<{cls}>}},\n" for name, cls in entries)
    return (f'#include "{p.header_dir}/internal.hpp"\n#include "{p.core_dir}/class_table.hpp"\n'
            f'#include "{p.core_dir}/factory.hpp"\n\n'
            "#include <algorithm>\n#include <cstdint>\n#include <iterator>\n#include <memory>\n"
            "#include <string_view>\n#include <unordered_map>\n#include <utility>\n\n"
            f"namespace {p.namespace} {{\nnamespace {{\n\n"
            f"using Maker = {p.root}* (*)();\n\n"
            f"template <typename T>\n{p.root}* make() {{\n  return std::make_unique<T>().release();\n}}\n\n"
            "// Every class under its plain, short and package-qualified name.\n"
            "const std::unordered_map<std::string_view, Maker>& names() {\n"
            "  static const std::unordered_map<std::string_view, Maker> table = {\n"
            f"{table}  }};\n  return table;\n}}\n\n" + emit_class_table(model, p) + "}  // namespace\n\n"
            f"{p.root}* createObject(const char* name) {{\n"
            "  if (name == nullptr) return nullptr;\n"
            "  const auto& table = names();\n"
            "  const auto found = table.find(name);\n"
            "  return found == table.end() ? nullptr : found->second();\n}\n\n"
            "bool isKindOf(std::size_t classId, const char* name) noexcept {\n"
            "  if (name == nullptr || classId >= std::size(ancestors)) return false;\n"
            "  const std::string_view wanted(name);\n"
            "  const auto* found = std::lower_bound(std::begin(classIds), std::end(classIds), wanted,\n"
            "                                      [](const auto& entry, std::string_view n) { return entry.first < n; });\n"
            "  if (found == std::end(classIds) || found->first != wanted) return false;\n"
            "  return ((ancestors[classId][found->second / 64] >> (found->second % 64)) & 1u) != 0;\n}\n\n"
            f"}}  // namespace {p.namespace}\n\nusing namespace {p.namespace};\n\nextern \"C\" {{\n\n"
            f"{p.export} {p.c_prefix}Object* {p.create}(const char* name) {{\n"
            "  return shielded([&] { return handle(createObject(name)); });\n}\n\n"
            "// Only what nobody owns can be destroyed: a member of a composition or a value held by\n"
            "// another object is refused.\n"
            f"{p.export} int16_t {p.destroy}({p.c_prefix}Object* object) {{\n"
            "  return shielded([&]() -> int16_t {\n"
            f"    {p.root}* doomed = reinterpret_cast<{p.root}*>(object);\n"
            "    if (doomed == nullptr || doomed->isOwned()) return 0;\n"
            "    delete doomed;\n    return 1;\n  });\n}\n\n"
            "}  // extern \"C\"\n")


def emit_c_header(model, p):
    out = ["/* Flat functions of the metaclass classes; included by the library's C header. */\n\n"]
    for c in model.order:
        if c.features:
            out.append(f"/* {c.name} */\n")
            out += [f"{p.binding.c_api} {c_declaration(name, shape, f, p)};\n"
                    for f in c.features for name, _, shape in flat_functions(f)]
    return "".join(out)


