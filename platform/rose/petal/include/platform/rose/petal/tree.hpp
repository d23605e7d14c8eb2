// The tree a petal file reads into: objects with their attributes in order, lists and values,
// kept as written so that writing the tree gives the same file back. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::rose::petal {

// 1-based, counted in bytes; 64-bit, since a line may be longer than 2 GB.
struct Location {
  std::int64_t line = 0;
  std::int64_t column = 0;
};

struct Attribute;

struct Node {
  enum class Kind {
    Object,     // (object Type "name"... @viewId attributes...)
    List,       // (list Type items...), Type may be empty
    String,     // "text"
    Text,       // |lines, joined by '\n'
    Number,     // token as written
    Word,       // TRUE, FALSE and other bare words
    Reference,  // @N, text holds N
    Tuple,      // (x, y) with commas, ("name" 3) without
    Value,      // (value Type item)
  };

  Kind kind = Kind::Word;
  std::string type;
  std::vector<std::string> names;
  std::string viewId;
  std::string text;
  std::vector<Attribute> attributes;
  std::vector<Node> items;
  bool commas = false;
  Location at;

  // The first attribute of that name, or null.
  const Node* Find(std::string_view name) const;
  // The text of a String attribute of that name, or empty.
  std::string_view FindText(std::string_view name) const;
};

struct Attribute {
  std::string name;
  Node value;
};

// A petal file: the (object Petal ...) header and the objects after it.
struct Document {
  Node header;
  std::vector<Node> objects;
  int version = 0;
  int charSet = 0;
  bool crlf = true;
};

}  // namespace platform::rose::petal
