/*
 * Turns a document, or one value alone, into petal text held in a single output buffer. Run writes
 * the header and then the objects, and WriteValue picks the form for each node's kind and recurses
 * through objects, lists, tuples and values, passing the indent down. Only strings and text blocks
 * pass through the character set converter; types, attribute names, numbers and references are
 * appended as they stand. Both entry points move the buffer out, so a Writer serves for one run.
 */
#include "platform/rose/petal/writer.hpp"

#include "platform/rose/petal/char_set.hpp"

namespace platform::rose::petal {

namespace {

constexpr std::size_t kIndentStep = 4;
constexpr std::size_t kNameWidth = 10;

class Writer {
 public:
  explicit Writer(const Document& document)
      : lineEnd_(document.crlf ? "\r\n" : "\n"), converter_(document.charSet, false) {}
  // For a value alone, in the texts' own UTF-8.
  Writer() : lineEnd_("\n"), converter_(kUtf8Text, false) {}

  std::string Run(const Document& document) {
    WriteTopLevel(document.header);
    for (const Node& object : document.objects) WriteTopLevel(object);
    return std::move(out_);
  }

  std::string RunValue(const Node& value) {
    WriteValue(value, 0);
    return std::move(out_);
  }

 private:
  // The line end on both sides leaves a blank line between two objects and an empty first line in
  // the output.
  void WriteTopLevel(const Node& object) {
    out_ += lineEnd_;
    WriteValue(object, 0);
    out_ += lineEnd_;
  }

  // Tabs for each eight columns, as Rose indents.
  void NewLine(std::size_t indent) {
    out_ += lineEnd_;
    // An indent of 12 gives one tab and four blanks.
    out_.append(indent / 8, '\t');
    out_.append(indent % 8, ' ');
  }

  void Encoded(std::string_view text) {
    bool lossy = false;
    out_ += converter_.Convert(text, lossy);
  }

  // Escaping comes before conversion because in UTF-8 a backslash or quote byte is never part of a
  // longer character, while in some double-byte sets it can be.
  void WriteString(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
      if (c == '\\' || c == '"') escaped += '\\';
      if (c == '\n') {
        escaped += lineEnd_;
      } else {
        escaped += c;
      }
    }
    out_ += '"';
    Encoded(escaped);
    out_ += '"';
  }

  // Each line starts at column 0 behind a bar, without escapes: "a", a line break and "b" give |a
  // and |b. An empty text still gives one bar.
  void WriteText(std::string_view text, std::size_t indent) {
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find('\n', start);
      out_ += lineEnd_;
      out_ += '|';
      Encoded(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    // Without this break the closing parenthesis or next token would become part of the last text
    // line.
    NewLine(indent);
  }

  void WriteObject(const Node& object, std::size_t indent) {
    out_ += "(object ";
    out_ += object.type;
    for (const std::string& name : object.names) {
      out_ += ' ';
      WriteString(name);
    }
    if (!object.viewId.empty()) out_ += " @" + object.viewId;
    for (const Attribute& attribute : object.attributes) {
      NewLine(indent + kIndentStep);
      out_ += attribute.name;
      // A name of 4 characters gets 6 blanks; one of 10 or more gets none, so the blank and tab
      // below are what still separates it from its value.
      if (attribute.name.size() < kNameWidth) out_.append(kNameWidth - attribute.name.size(), ' ');
      out_ += " \t";
      WriteValue(attribute.value, indent + kIndentStep);
    }
    out_ += ')';
  }

  void WriteValue(const Node& node, std::size_t indent) {
    switch (node.kind) {
      case Node::Kind::Object:
        WriteObject(node, indent);
        break;
      case Node::Kind::List:
        out_ += "(list";
        if (!node.type.empty()) out_ += ' ' + node.type;
        for (const Node& item : node.items) {
          NewLine(indent + kIndentStep);
          WriteValue(item, indent + kIndentStep);
        }
        out_ += ')';
        break;
      case Node::Kind::String:
        WriteString(node.text);
        break;
      case Node::Kind::Text:
        WriteText(node.text, indent);
        break;
      case Node::Kind::Number:
      case Node::Kind::Word:
        out_ += node.text;
        break;
      case Node::Kind::Reference:
        out_ += '@' + node.text;
        break;
      case Node::Kind::Tuple:
        out_ += '(';
        for (std::size_t i = 0; i < node.items.size(); ++i) {
          if (i > 0) out_ += node.commas ? ", " : " ";
          WriteValue(node.items[i], indent);
        }
        out_ += ')';
        break;
      case Node::Kind::Value:
        out_ += "(value " + node.type + ' ';
        // The items get the node's own indent, so after a text block the closing parenthesis lands
        // at that column.
        for (const Node& item : node.items) WriteValue(item, indent);
        out_ += ')';
        break;
    }
  }

  std::string lineEnd_;
  CharSetConverter converter_;
  std::string out_;
};

}  // namespace

std::string Write(const Document& document) { return Writer(document).Run(document); }

std::string WriteValue(const Node& value) { return Writer().RunValue(value); }

}  // namespace platform::rose::petal
