/*
 * Prints a graph of UML elements by walking a table of member positions and calling getters
 * through their vtable slots. DumpGraph starts a Dumper at the root; Element picks the table rows
 * of the element's class, and Member and Collection either write a value on the current line or
 * set a child aside. An element's line goes out before its children, which are then visited
 * recursively. References appear as ids and are not followed, so a cycle of references does not
 * loop.
 */
#include "uml_dump.hpp"

#include <lissow/interfaces.hpp>
#include <lissow/positions.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace dovrett_test {
namespace {

namespace com = platform::com;
using lissow::positions::kPositions;
using lissow::positions::Position;
using Owned = std::vector<std::pair<com::ComPtr<com::IUnknown>, std::string>>;

// A member of the generated slot table, called through the interface's vtable.
template <class Out>
com::HRESULT CallSlot(com::IUnknown* face, int slot, Out* out) {
  using Member = com::HRESULT (*)(com::IUnknown*, Out*);
  // A COM interface pointer points to its vtable, and slot counts from the start of that table.
  // The face must therefore be the very interface the slot was numbered for, and Out must fit the
  // getter's parameter, as the casts check neither.
  Member member = reinterpret_cast<Member*>(*reinterpret_cast<void***>(face))[slot];
  return member(face, out);
}

std::string TextOf(com::IUnknown* face, int slot) {
  com::Bstr text;
  // A failing getter shows up in the dump as a word instead of looking like an empty value.
  if (CallSlot(face, slot, text.Out()) < 0) return "<fails>";
  return text.ToUtf8();
}

std::string Xid(com::IUnknown* element) {
  com::ComPtr<lissow::IUMLElement> e;
  if (element == nullptr || element->QueryInterface(lissow::IID_IUMLElement, e.OutVoid()) < 0) return "-";
  com::Bstr id;
  e->get_xid(id.Out());
  return id.ToUtf8();
}

// Strips one prefix at most: "get_name" becomes "name" and "GetSource" becomes "Source"; other
// names stay as they are.
std::string MemberName(std::string_view member) {
  if (member.starts_with("get_")) member.remove_prefix(4);
  else if (member.starts_with("Get")) member.remove_prefix(3);
  return std::string(member);
}

class Dumper {
 public:
  explicit Dumper(HeldElements held) : held_(held) {}
  std::string Take() { return out_.str(); }

  void Element(com::IUnknown* element, int depth) {
    com::ComPtr<lissow::IUMLElement> e;
    // A null child or one that is no UML element prints nothing at all, though its role line has
    // already been written by the caller.
    if (element == nullptr || element->QueryInterface(lissow::IID_IUMLElement, e.OutVoid()) < 0) return;
    com::Bstr type;
    e->get_TypeUML(type.Out());
    const std::string typeName = type.ToUtf8();
    std::ostringstream line;
    Owned owned;
    line << std::string(static_cast<std::size_t>(depth) * 2, ' ') << typeName << " " << Xid(element);
    for (const Position& row : kPositions) {
      if (typeName != row.class_name) continue;
      const std::string_view member = row.member;
      const std::string_view kind = row.kind;
      // Type name and xid already open the line, so their rows are left out here, as is the tool
      // object.
      if (member == "get_xid" || member == "get_toolObject" || kind == "typename_get") continue;
      if (!kind.ends_with("_get")) continue;
      com::ComPtr<com::IUnknown> face;
      // The slot belongs to the interface named in the row, so the element is asked for that one
      // first. The pointer stays alive until Member returns.
      if (element->QueryInterface(*row.iid, face.OutVoid()) < 0) continue;
      Member(line, owned, face.Get(), row, MemberName(member));
    }
    out_ << line.str() << "\n";
    // Children are printed only after the whole line is out. An element at depth 0 has its role at
    // two blanks and the child itself, at depth 2, at four.
    for (const auto& [child, role] : owned) {
      out_ << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "[" << role << "]\n";
      Element(child.Get(), depth + 2);
    }
  }

 private:
  // Empty text, false booleans and null references leave no mark on the line, but an integer is
  // written even when it is 0.
  void Member(std::ostream& line, Owned& owned,
              com::IUnknown* face, const Position& row, const std::string& name) {
    const std::string_view kind = row.kind;
    if (kind == "string_get" || kind == "valueset_get") {
      const std::string text = TextOf(face, row.slot);
      if (!text.empty()) line << " " << name << "='" << text << "'";
    } else if (kind == "boolean_get" || kind == "integer_get") {
      com::LONG value = 0;
      if (CallSlot(face, row.slot, &value) < 0) return;
      if (kind == "boolean_get" && value != 0) line << " " << name;
      if (kind == "integer_get") line << " " << name << "=" << value;
    } else if (kind == "reference_get") {
      com::ComPtr<com::IUnknown> target;
      if (CallSlot(face, row.slot, target.Out()) >= 0 && target) line << " " << name << "->" << Xid(target.Get());
    } else if (kind == "held_get") {
      com::ComPtr<com::IUnknown> held;
      if (CallSlot(face, row.slot, held.Out()) < 0 || !held) return;
      // Only a held object that is a model element can move below its owner; the others stay on
      // the line in both modes.
      if (held_ == HeldElements::Expanded && held.As<lissow::IUMLModelElement>()) {
        owned.emplace_back(held, name);
        return;
      }
      line << " " << name << "=" << Held(held.Get());
    } else if (kind == "collection_get") {
      Collection(line, owned, face, row, name);
    }
  }

  static std::string Held(com::IUnknown* held) {
    // The first matching interface decides the form: bounds 0 and 1 give "0..1", an expression
    // gives its language and quoted body.
    if (auto m = com::ComPtr<com::IUnknown>(held).As<lissow::IUMLMultiplicity>()) {
      com::LONG lower = 0, upper = 0;
      m->get_lower(&lower);
      m->get_upper(&upper);
      return std::to_string(lower) + ".." + std::to_string(upper);
    }
    if (auto x = com::ComPtr<com::IUnknown>(held).As<lissow::IUMLExpression>()) {
      com::Bstr language, body;
      x->get_language(language.Out());
      x->get_body(body.Out());
      return "(" + language.ToUtf8() + ":'" + body.ToUtf8() + "')";
    }
    return "object";
  }

  void Collection(std::ostream& line, Owned& owned,
                  com::IUnknown* face, const Position& row, const std::string& name) {
    const std::string_view collection = row.argument;
    com::ComPtr<com::IUnknown> list;
    if (CallSlot(face, row.slot, list.Out()) < 0 || !list) return;
    // Reference lists print the stored ids without resolving them, and an empty list is left out.
    // Item positions in these collections start at 1.
    if (collection == "UMLReferenceCollection") {
      const auto refs = list.As<lissow::IUMLReferenceCollection>();
      com::LONG count = 0;
      refs->Count(&count);
      if (count == 0) return;
      line << " " << name << "=[";
      for (com::LONG i = 1; i <= count; ++i) {
        com::Bstr id;
        refs->ItemRef(com::Variant(static_cast<std::int32_t>(i)), id.Out());
        line << (i > 1 ? " " : "") << id.ToUtf8();
      }
      line << "]";
    } else if (collection == "UMLObjectCollection") {
      const auto objects = list.As<lissow::IUMLObjectCollection>();
      com::LONG count = 0;
      objects->Count(&count);
      for (com::LONG i = 1; i <= count; ++i) {
        com::ComPtr<lissow::IUMLElement> item;
        objects->ElementItem(com::Variant(static_cast<std::int32_t>(i)), item.Out());
        owned.emplace_back(com::ComPtr<com::IUnknown>(item), name);
      }
    } else if (collection == "UMLSimpleCollection") {
      const auto simple = list.As<lissow::IUMLSimpleCollection>();
      com::LONG count = 0;
      simple->Count(&count);
      for (com::LONG i = 1; i <= count; ++i) {
        com::ComPtr<lissow::IUMLElement> item;
        simple->Item(com::Variant(static_cast<std::int32_t>(i)), item.Out());
        // Simple collections may be mixed: tagged values go on the line as {tag=value}, other
        // elements are set aside as children.
        if (auto tagged = item.As<lissow::IUMLTaggedValue>()) {
          com::Bstr tag, value;
          tagged->get_tag(tag.Out());
          tagged->get_value(value.Out());
          line << " {" << tag.ToUtf8() << "=" << value.ToUtf8() << "}";
        } else {
          owned.emplace_back(com::ComPtr<com::IUnknown>(item), name);
        }
      }
    }
  }

  HeldElements held_;
  std::ostringstream out_;
};

}  // namespace

// A null root gives an empty string.
std::string DumpGraph(com::IUnknown* root, HeldElements held) {
  Dumper dumper(held);
  dumper.Element(root, 0);
  return dumper.Take();
}

}  // namespace dovrett_test
