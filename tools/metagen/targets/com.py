"""The COM element server target: from a checked ComModel (com_model), the interface header
with the class and interface identifiers (by the identifier rule of tools/xmi_ids.py), the
position table, the element classes and the server's class table.

Writes <namespace>/interfaces.hpp and <namespace>/positions.hpp (public), elements.hpp and
class_table.cpp (the server's own).
"""

from dataclasses import dataclass

import xmi_ids

from .. import com_model
from ..emit import banner

read = com_model.read


@dataclass(frozen=True)
class Profile:
    library: str         # "Lissow": ProgIDs and identifier names
    type_library: str    # "LissowLib"
    namespace: str       # C++ namespace and include folder
    source: str          # the description folder, for the banners


def source_names(files):
    return ["class_table.cpp"]


def generate(profile, model, files):
    return {
        f"{profile.namespace}/interfaces.hpp": banner(profile.source) + emit_interfaces(model, profile),
        f"{profile.namespace}/positions.hpp": banner(profile.source) + emit_positions(model, profile),
        "elements.hpp": banner(profile.source) + emit_elements(model, profile),
        "class_table.cpp": banner(profile.source) + emit_class_table(model, profile),
    }

# (in, out) C++ types of a call argument
CALL_TYPES = {"BSTR": ("BSTR", "BSTR*"), "long": ("LONG", "LONG*"), "VARIANT": ("VARIANT", "VARIANT*"),
              "IUnknown": ("IUnknown*", "IUnknown**")}


def interface_of(model, class_name):
    return model.classes[class_name].interface


def value_type(member):
    """The C++ type a member reads and writes."""
    if member.kind in ("string", "valueset", "typename"):
        return "BSTR"
    if member.kind in ("boolean", "integer"):
        return "LONG"
    if member.kind == "held":
        return member.args[0] + "*"
    if member.kind == "collection":
        return "I" + member.args[0] + "*"
    raise AssertionError(member.kind)


def call_type(argument):
    direction, typ = argument.split(" ", 1)
    types = CALL_TYPES.get(typ, (typ + "*", typ + "**"))
    return types[0] if direction == "in" else types[1]


def parameters(slot):
    """The parameter list of a slot, without the parentheses."""
    m = slot.member
    if slot.accessor == "get":
        return f"{value_type(m)}* value"
    if slot.accessor == "put":
        return f"{value_type(m)} value"
    if m.kind == "reference":
        return "BSTR id" if slot.name.startswith("Set") else "IUMLModelElement** result"
    if m.kind == "held":
        return f"{m.args[0]}* value" if slot.name.startswith("Set") else f"{m.args[0]}** value"
    if m.kind == "typetest":
        return "BSTR strType, LONG* result"
    if m.kind == "lookup":
        return "BSTR id, IUMLModelElement** result"
    if m.kind == "call":
        return ", ".join(f"{call_type(a)} {argument_name(a)}" for a in m.args)
    raise AssertionError(m.kind)


def argument_name(argument):
    direction, typ = argument.split(" ", 1)
    if direction == "out":
        return "result"
    return {"VARIANT": "index", "BSTR": "id"}.get(typ, "element")


def slot_kind(slot):
    """The kind a position table row names: the member kind, with the accessor or the role."""
    m = slot.member
    if slot.accessor:
        return f"{m.kind}_{slot.accessor}"
    if m.form == "pair":
        return f"{m.kind}_{'set' if slot.name.startswith('Set') else 'get'}"
    return m.kind


def position_argument(m):
    if m.kind == "reference":
        return f"{m.variant}:{m.class_test}"
    if m.kind in ("valueset", "held", "collection"):
        return m.args[0]
    return ""


def guid_constant(p, kind, name):
    value = xmi_ids.initializer(xmi_ids.uuid_for(f"{p.library}.{kind}.{name}"))
    return f"inline constexpr GUID {kind}_{name}{value};"


def emit_interfaces(model, p):
    lines = [f"// The interfaces of the {p.library} server, their identifiers and its class identifiers.",
             "#pragma once", "", "#include <platform/com/ole.h>", "", f"namespace {p.namespace} {{", "",
             "using platform::com::BSTR;", "using platform::com::GUID;", "using platform::com::HRESULT;",
             "using platform::com::IUnknown;", "using platform::com::LONG;",
             "using platform::com::VARIANT;", ""]
    for c in model.classes.values():
        lines.append(guid_constant(p, "IID", c.interface))
    lines.append("")
    for c in model.classes.values():
        lines.append(guid_constant(p, "CLSID", c.name))
    lines.append("")
    lines += [f"class {c.interface};" for c in model.classes.values()]
    for c in model.classes.values():
        lines += ["", f"class {c.interface} : public IUnknown {{", " public:",
                  f"  static constexpr const GUID& iid = IID_{c.interface};"]
        lines += [f"  virtual HRESULT {s.name}({parameters(s)}) = 0;" for s in c.slots]
        lines += ["", " protected:", f"  ~{c.interface}() = default;", "};"]
    lines += ["", f"}}  // namespace {p.namespace}", ""]
    return "\n".join(lines)


def emit_positions(model, p):
    lines = ["// Every vtable member of every interface: the interface, its slot (IUnknown's",
             "// members are 0 to 2), the member and its kind, with the argument the kind needs",
             "// (value set, variant:class test, held interface or collection class) and the class",
             "// whose own member it is.",
             "#pragma once", "", f"#include <{p.namespace}/interfaces.hpp>", "",
             f"namespace {p.namespace}::positions {{", "",
             "struct Position {", "  const char* class_name;", "  const GUID* clsid;", "  const GUID* iid;", "  int slot;",
             "  const char* member;", "  const char* kind;", "  const char* argument;", "  const char* owner;",
             "};", "", "inline constexpr Position kPositions[] = {"]
    for c in model.classes.values():
        for index, s in enumerate(c.slots, 3):
            argument = position_argument(s.member)
            lines.append(f'    {{"{c.name}", &CLSID_{c.name}, &IID_{c.interface}, {index}, "{s.name}", "{slot_kind(s)}", '
                         f'"{argument}", "{s.owner}"}},')
    lines += ["};", "", f"}}  // namespace {p.namespace}::positions", ""]
    return "\n".join(lines)


# ---- element classes -------------------------------------------------------------------------

def cpp_text(text):
    return 'u"' + text + '"'


HOLDING_COLLECTIONS = ("UMLObjectCollection", "UMLSimpleCollection")


def field_of(m):
    return m.name + "_"


def field_declaration(m):
    if m.kind in ("string", "valueset"):
        default = m.default[1:-1] if m.default else ""
        return f"std::u16string {field_of(m)} = {cpp_text(default)};" if default else \
            f"std::u16string {field_of(m)};"
    if m.kind in ("boolean", "integer"):
        value = {"true": "-1", "false": "0", "": "0"}.get(m.default, m.default)
        return f"LONG {field_of(m)} = {value};"
    if m.kind == "held":
        return f"ComPtr<IUnknown> {field_of(m)};"
    if m.kind == "collection":
        return f"ComPtr<I{m.args[0]}> {field_of(m)};  // made at the first get"
    if m.kind == "reference":
        return f"std::u16string {field_of(m)};"
    return None


def member_bodies(m):
    """(declaration, body) of each interface member an own member implements."""
    f = field_of(m)
    if m.form == "property":
        typ = value_type(m)
        if m.kind == "held":
            get, put = f"GetHeld({f}, value)", f"PutHeld({f}, value)"
        elif m.kind in ("boolean", "integer"):
            get = f"GetBoolean({f}, value)" if m.kind == "boolean" else f"GetLong({f}, value)"
            put = f"PutLong({f}, value)"
        elif m.kind == "valueset":
            get, put = f"GetString({f}, value)", f"PutValue({f}, value, k{m.args[0]})"
        else:
            get, put = f"GetString({f}, value)", f"PutString({f}, value)"
        return [(f"get_{m.name}({typ}* value)", get), (f"put_{m.name}({typ} value)", put)]
    if m.form == "readonly":
        if m.kind == "typename":
            return [(f"get_{m.name}(BSTR* value)", "GetName(Final::kName, value)")]
        if m.args[0] in HOLDING_COLLECTIONS:
            return [(f"get_{m.name}(I{m.args[0]}** value)",
                     f"GetHolding<{m.args[0][3:]}>({f}, value, static_cast<Final&>(*this))")]
        return [(f"get_{m.name}(I{m.args[0]}** value)", f"GetCollection<{m.args[0][3:]}>({f}, value)")]
    if m.kind == "reference":
        setter, getter = m.pair_names
        test = cpp_text(m.class_test) if m.class_test else "{}"
        variant = m.variant.replace("-", "_")
        return [(f"{setter}(BSTR id)", f"PutString({f}, id)"),
                (f"{getter}(IUMLModelElement** result)", f"Resolve({f}, kinds::Variant::{variant}, {test}, result)")]
    if m.kind == "held":
        setter, getter = m.pair_names
        return [(f"{setter}({m.args[0]}* value)", f"PutHeld({f}, value)"),
                (f"{getter}({m.args[0]}** value)", f"GetHeld({f}, value)")]
    if m.kind == "typetest":
        return [(f"{m.name}(BSTR strType, LONG* result)", "IsType(Final::kAncestors, strType, result)")]
    if m.kind == "lookup":
        return [(f"{m.name}(BSTR id, IUMLModelElement** result)", "FindById(id, result)")]
    raise AssertionError(m.kind)


def linear_order(model, c):
    """The ancestors of c, each after its inner classes: the order of its mixin chain."""
    order = []

    def visit(x):
        for inner in x.inners:
            visit(model.classes[inner])
        if x not in order:
            order.append(x)

    visit(c)
    return order


def holdings(c):
    """The own collections of c that hold their members."""
    return [m for m in c.members if m.kind == "collection" and m.args[0] in HOLDING_COLLECTIONS]


def emit_part(c):
    lines = ["", "template <class Final, class Base>", f"class {c.name}Part : public Base {{", " public:"]
    for m in c.members:
        for declaration, body in member_bodies(m):
            lines.append(f"  HRESULT {declaration} override {{ return kinds::{body}; }}")
    held = holdings(c)
    if held:
        def holding(m, qualifier="const "):
            return f"static_cast<{qualifier}{m.args[0][3:]}*>({field_of(m)}.Get())"
        # A holding collection that outlives its element forgets it.
        lines += ["", f"  ~{c.name}Part() {{"]
        lines += [f"    if ({field_of(m)}) {holding(m, '')}->SetOwner(nullptr);" for m in held]
        lines += ["  }", "", " protected:", f"  void Append{c.name}Holdings(std::vector<const Holding*>& into) const {{"]
        lines += [f"    if ({field_of(m)}) into.push_back({holding(m)});" for m in held]
        lines.append("  }")
    fields = [d for d in (field_declaration(m) for m in c.members) if d]
    if fields:
        lines += ["", " private:"] + [f"  {d}" for d in fields]
    lines.append("};")
    return lines


def emit_final(model, c):
    interfaces = ", ".join(a.interface for a in model.ancestors(c))
    chain = f"Object<{c.name}, serverModule, {interfaces}>"
    parts = linear_order(model, c)
    for part in parts:
        chain = f"{part.name}Part<{c.name}, {chain}>"
    names = ", ".join(cpp_text(a.name) for a in model.ancestors(c))
    holders = [part for part in parts if holdings(part)]
    bases = f"public {chain}" + (", public Holder" if holders else "")
    lines = ["", f"class {c.name} final : {bases} {{", " public:",
             f"  static constexpr std::u16string_view kName = {cpp_text(c.name)};",
             f"  static constexpr std::u16string_view kAncestors[] = {{{names}}};"]
    if holders:
        lines.append("  void AppendHoldings(std::vector<const Holding*>& into) const override {")
        lines += [f"    this->Append{part.name}Holdings(into);" for part in holders]
        lines.append("  }")
    lines.append("};")
    return lines


def emit_elements(model, p):
    lines = ["// The element classes. Each class's own state and members are one part template;",
             "// a final class stacks the parts of all its ancestors on the object base, so every",
             "// member has one implementation, whichever interface it is called through.",
             "#pragma once", "", '#include "element_members.hpp"', "", f"namespace {p.namespace} {{", "",
             "using platform::com::Object;", ""]
    for vs in model.value_sets.values():
        literals = ", ".join(cpp_text(v) for v in vs.literals)
        lines.append(f"inline constexpr std::u16string_view k{vs.name}[] = {{{literals}}};")
    for c in model.element_classes():
        lines += emit_part(c)
    for c in model.element_classes():
        lines += emit_final(model, c)
    lines += ["", f"}}  // namespace {p.namespace}", ""]
    return "\n".join(lines)


def emit_class_table(model, p):
    lines = ["// The server's class table, in the order of registration.",
             '#include "class_table.hpp"', '#include "collections.hpp"', '#include "elements.hpp"', "",
             f"namespace {p.namespace} {{", "", "using platform::com::ServerClassOf;", "",
             "constexpr platform::com::ServerClass kClassTable[] = {"]
    for c in model.classes.values():
        cls = c.name[3:] if c.collection else c.name
        lines.append(f"    ServerClassOf<{cls}>(CLSID_{c.name}, {cpp_text(p.library)}, {cpp_text(c.name)}),")
    libid = f"&platform::com::LIBID_{p.type_library}"
    lines += ["};", "", f"constexpr platform::com::ServerTable kServer{{kClassTable, {{{libid}, {cpp_text(p.type_library)}}}}};",
              "", f"}}  // namespace {p.namespace}", ""]
    return "\n".join(lines)
