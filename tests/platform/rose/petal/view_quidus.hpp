// The quidus that views of petal files name and the quids the files hold, to check that every
// view of a saved model names an item the saved files hold.
#pragma once

#include "platform/rose/petal/reader.hpp"

#include <set>
#include <string>
#include <vector>

namespace petal_test {

namespace petal = platform::rose::petal;

struct ViewQuidus {
  std::set<std::string> quids;
  std::vector<std::string> quidus;  // of views, a message view's in its label

  void Add(const petal::Node& node, bool inView = false) {
    const bool view = node.kind == petal::Node::Kind::Object && node.type.find("View") != std::string::npos;
    for (const petal::Attribute& attribute : node.attributes) {
      if (attribute.name == "quid") quids.insert(attribute.value.text);
      if (attribute.name == "quidu" && (view || inView)) quidus.push_back(attribute.value.text);
      Add(attribute.value, view || (inView && attribute.name == "label"));
    }
    for (const petal::Node& item : node.items) Add(item);
  }

  void Add(const petal::Document& document) {
    for (const petal::Node& object : document.objects) Add(object);
  }

  // The quidus that no quid of the files names, each once.
  std::set<std::string> NamingNothing() const {
    std::set<std::string> dangling;
    for (const std::string& quidu : quidus)
      if (!quids.contains(quidu)) dangling.insert(quidu);
    return dangling;
  }
};

}  // namespace petal_test
