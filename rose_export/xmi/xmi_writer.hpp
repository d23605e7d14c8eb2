// The writer of the UML 1.1 XMI file's model content: one element per UML object, its content
// from three feature chains (attributes, references, compositions) described as tables, owned
// elements dispatched by type name. A failure never leaves a start tag unclosed.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrett {

// The element writer of a metaclass, by the object's type name less "UML" ("Class",
// "StateVertex", "Action", ...); false when there is none.
bool WriteElement(std::u16string_view metaclass, platform::com::IUnknown* object, std::int16_t indent);
void WriteModel(lissow::IUMLModel* model, std::int16_t indent);

// One line: the target's element name by its type, its id and its name as a comment; an absent
// or unreadable target gives the empty reference.
void WriteReference(lissow::IUMLModelElement* target, std::int16_t indent);
// One line: the element holding the text, escaped.
void WriteTextElement(std::u16string_view element, std::u16string_view text, std::int16_t indent);
// Four lines: the expression element named after the kind ("" = plain), language and body.
void WriteExpression(lissow::IUMLExpression* expression, std::u16string_view kind, std::int16_t indent);
// The text without its "{...}" spans.
std::u16string StripBraces(std::u16string_view text);
// The element name written for a reference to an object of that type name.
std::u16string ReferenceTag(std::u16string_view typeName);

}  // namespace dovrett
