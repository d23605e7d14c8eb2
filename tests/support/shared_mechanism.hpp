// A petal model whose sequence diagrams, and a collaboration diagram if asked, all name one
// mechanism of objects o0 .. oN-1, each with a link to the next and a message on it.
#pragma once

#include <string>

namespace xmi_test {

inline std::string SharedMechanismModel(int objects, int sequenceDiagrams, bool collaborationDiagram) {
  std::string text =
      "\n(object Petal version 47 charSet 0)\n(object Design \"Logical View\" is_unit TRUE is_loaded TRUE"
      " root_category (object Class_Category \"Logical View\" quid \"C0\" logical_models (list unit_reference_list"
      " (object Mechanism @1 logical_models (list unit_reference_list\n";
  for (int j = 0; j < objects; ++j) {
    const std::string n = std::to_string(j), next = std::to_string((j + 1) % objects);
    text += "(object Object \"o" + n + "\" quid \"O" + n + "\" collaborators (list link_list (object Link quid \"L" + n +
            "\" supplier \"o" + next + "\" quidu \"O" + next + "\" messages (list Messages (object Message \"m" + n +
            "\" quid \"M" + n + "\" dir \"FromClientToSupplier\" sequence \"1\" ordinal 0 quidu \"000000000000\"))))" +
            " persistence \"Transient\")\n";
  }
  text += "))) logical_presentations (list unit_reference_list\n";
  const auto diagram = [&](const std::string& type, const std::string& name) {
    text += "(object " + type + " \"" + name + "\" mechanism_ref @1 quid \"D" + name + "\" title \"" + name +
            "\" items (list diagram_item_list))\n";
  };
  for (int i = 0; i < sequenceDiagrams; ++i) diagram("InteractionDiagram", "d" + std::to_string(i));
  if (collaborationDiagram) diagram("ObjectDiagram", "c");
  return text + ")))\n";
}

}  // namespace xmi_test
