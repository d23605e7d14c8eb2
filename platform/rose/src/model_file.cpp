/*
 * Writes an arena's model as indented text, one node after another, and reads such text back into
 * a new arena. Writing is a recursive walk that leaves out fields still at their initial value.
 * Reading goes line by line: indentation picks the parent from a stack of open nodes, and each
 * node is created and filled through the Arena, whose own checks therefore apply. References wait
 * until the whole text is read, because they may name nodes further down. A failure ends the read
 * and comes back as a message with a line number in place of an arena.
 */
#include <platform/rose/model_file.hpp>
#include <platform/rose/text_file.hpp>

#include <charconv>
#include <cstdio>

namespace platform::rose {
namespace {

// The Model sits at depth 0, so up to 64 levels may lie below it. This also bounds the recursion
// over a tree that was read from text.
constexpr std::size_t kMaxDepth = 64;

// Encodes UTF-8 in one to three bytes: 0xE9 becomes C3 A9. Three suffice because the caller reads
// four hex digits, which end at 0xFFFF.
void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A resolved reference is written as @ and the target's uid, an unresolved one as @? and its
// quoted text. The form by name is for output: readRefs() does not accept a quoted name after the
// @.
std::string RefText(const Ref& ref, TextForm form) {
  if (ref.target) {
    return std::string("@").append(form.refsByName ? Quote(ref.target->qualifiedName()) : ref.target->uid());
  }
  return std::string("@?").append(Quote(ref.text));
}

std::string ValueText(const FieldDef& def, const FieldValue& value, TextForm form) {
  switch (def.type) {
    case FieldType::Text: return Quote(std::get<std::string>(value));
    case FieldType::Named: return std::get<std::string>(value);
    case FieldType::Bool: return std::get<bool>(value) ? "true" : "false";
    case FieldType::Number: return std::to_string(std::get<std::int32_t>(value));
    case FieldType::Ref: return RefText(std::get<Ref>(value), form);
    case FieldType::RefList: {
      std::string text;
      for (const Node* target : std::get<RefList>(value)) {
        if (!text.empty()) text += ',';
        text += RefText(Ref{const_cast<Node*>(target), {}}, form);
      }
      return text;
    }
  }
  return {};
}

// Kinds with a uid get a heading line and then one "name = value" line per field, indented one
// level deeper. Other kinds put their fields on the same line as name=value. The reader depends on
// both spacings.
void WriteNode(std::string& out, const Node& node, std::size_t depth, TextForm form) {
  const std::string indent(2 * depth, ' ');
  const auto fields = Fields(node.kind());
  out += indent;
  out += KindText(node.kind());
  const bool headed = HasUid(node.kind());
  if (headed) {
    out += ' ' + Quote(node.name());
    if (form.uids) out += " #" + node.uid();
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A field missing from the text reads back as its initial value, so changing an initial value
    // in the field table also changes what existing files mean.
    if (node.fieldAt(i) == InitialValue(fields[i])) continue;
    const std::string value = ValueText(fields[i], node.fieldAt(i), form);
    if (headed) {
      out += '\n' + indent + "  ";
      out += fields[i].name;
      out += " = " + value;
    } else {
      out += ' ';
      out += fields[i].name;
      out += '=' + value;
    }
  }
  out += '\n';
  for (const Node* child : node.children()) WriteNode(out, *child, depth + 1, form);
}

struct Failure {
  std::string message;
};

// Reads one line of the file from a cursor.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  void expect(char c, const char* what) {
    if (!take(c)) throw Failure{std::string("expected ") + what};
  }
  // May return an empty view, which callers have to check. The view points into the line, so it
  // must not outlive the text being read.
  std::string_view word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                   text_[pos_] == '_'))
      ++pos_;
    return text_.substr(start, pos_ - start);
  }
  std::string quoted() {
    expect('"', "a quoted text");
    std::string out;
    while (true) {
      if (atEnd()) throw Failure{"unterminated text"};
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (atEnd()) throw Failure{"bad escape"};
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          const auto digits = text_.substr(pos_, 4);
          const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, 16);
          // from_chars stops quietly at the first character that is no hex digit, so 12G4 is
          // caught by the end check and a short tail by the size check. Surrogates are refused
          // because UTF-8 has no encoding for them.
          if (digits.size() != 4 || error != std::errc() || end != digits.data() + 4 ||
              (cp >= 0xD800 && cp <= 0xDFFF))
            throw Failure{"bad escape"};
          pos_ += 4;
          AppendCodePoint(out, cp);
          break;
        }
        default: throw Failure{"bad escape"};
      }
    }
  }
  std::string_view uid() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ == start || pos_ - start > 32) throw Failure{"bad uid"};
    return text_.substr(start, pos_ - start);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A reference whose uids are still to be looked up, with the line it came from so that a missing
// target is reported there.
struct PendingRef {
  Node* node;
  std::string field;
  std::vector<std::string> uids;
  std::size_t line;
};

class ModelReader {
 public:
  // line_ is kept current by each stage, so whichever one throws, the error carries the line at
  // fault. ModelError comes from the Arena calls.
  Loaded run(std::string_view text) {
    try {
      readAll(text);
      resolveRefs();
      checkRoots();
    } catch (const Failure& failure) {
      return {nullptr, LoadError{line_, failure.message}};
    } catch (const ModelError& error) {
      return {nullptr, LoadError{line_, error.what()}};
    } catch (const std::out_of_range&) {
      return {nullptr, LoadError{line_, "number out of range"}};
    }
    return {std::move(arena_), std::nullopt};
  }

 private:
  void readAll(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      // The last line needs no line break. Empty lines are skipped but still counted, which keeps
      // the reported numbers true to the file.
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_;
      if (line_ == 1) {
        if (line != kModelFileHeader) throw Failure{"not a stand-in model file"};
      } else if (!line.empty()) {
        readLine(line);
      }
      start = end + 1;
    }
    if (line_ == 0) throw Failure{"not a stand-in model file"};
    if (!arena_ || !arena_->model()) throw Failure{"no model in the file"};
  }

  void readLine(std::string_view line) {
    std::size_t spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ') ++spaces;
    if (spaces % 2 != 0) throw Failure{"malformed indentation"};
    const std::size_t depth = spaces / 2;
    if (depth > kMaxDepth) throw Failure{"nesting deeper than " + std::to_string(kMaxDepth) + " levels"};
    if (depth > stack_.size()) throw Failure{"malformed indentation"};
    // stack_[d] is the open node at depth d, and cutting the stack closes the nodes at this depth
    // and below. With three nodes open, a line indented by two spaces has depth 1, leaves one node
    // and belongs to stack_[0]. The check above refuses a line that skips a level.
    stack_.resize(depth);
    LineReader reader(line.substr(spaces));
    const std::string_view head = reader.word();
    if (head.empty()) throw Failure{"malformed line"};
    // The case of the first letter separates fields from kinds, so a field of a kind with a uid
    // must start in lower case and a kind's text must not.
    if (std::islower(static_cast<unsigned char>(head.front()))) {
      if (depth == 0) throw Failure{"a field outside a node"};
      if (!(reader.take(' ') && reader.take('=') && reader.take(' ')))
        throw Failure{"malformed field line"};
      readField(reader, *stack_[depth - 1], head);
      if (!reader.atEnd()) throw Failure{"malformed field line"};
      return;
    }
    const auto kind = KindFromText(head);
    if (!kind) throw Failure{"unknown kind " + std::string(head)};
    stack_.push_back(&readNode(reader, depth, *kind));
  }

  Node& readNode(LineReader& reader, std::size_t depth, Kind kind) {
    Node* parent = depth == 0 ? nullptr : stack_[depth - 1];
    if (depth == 0) {
      if (kind != Kind::Model) throw Failure{"the file's top node must be a Model"};
      if (arena_) throw Failure{"a second model"};
      // Starts without the usual views and default properties, as the file brings its own.
      // checkRoots() later makes sure that it did.
      arena_ = std::make_unique<Arena>(Arena::Empty{});
    }
    std::string name;
    std::string uid;
    if (HasUid(kind)) {
      if (!reader.take(' ')) throw Failure{"expected a name"};
      name = reader.quoted();
      if (!(reader.take(' ') && reader.take('#'))) throw Failure{"expected a uid"};
      uid = std::string(reader.uid());
    }
    Node& node = arena_->createWithUid(parent, kind, std::move(name), std::move(uid));
    while (reader.take(' ')) {
      const std::string_view field = reader.word();
      reader.expect('=', "'='");
      readField(reader, node, field);
    }
    if (!reader.atEnd()) throw Failure{"malformed line"};
    return node;
  }

  void readField(LineReader& reader, Node& node, std::string_view field) {
    const auto index = FieldIndex(node.kind(), field);
    if (!index)
      throw Failure{"unknown field " + std::string(field) + " of " + std::string(KindText(node.kind()))};
    const FieldDef& def = Fields(node.kind())[*index];
    switch (def.type) {
      case FieldType::Text: arena_->set(node, field, reader.quoted()); break;
      case FieldType::Named: arena_->set(node, field, std::string(reader.word())); break;
      case FieldType::Bool: {
        const auto word = reader.word();
        if (word != "true" && word != "false") throw Failure{"expected true or false"};
        arena_->set(node, field, word == "true");
        break;
      }
      case FieldType::Number: {
        const bool negative = reader.take('-');
        const auto digits = reader.word();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // word() also takes letters and underscores, so it is the end check that rejects 12a.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            value > INT32_MAX)
          throw Failure{"expected a number"};
        arena_->set(node, field, static_cast<std::int32_t>(negative ? -value : value));
        break;
      }
      case FieldType::Ref:
      case FieldType::RefList: readRefs(reader, node, field, def.type == FieldType::RefList); break;
    }
  }

  void readRefs(LineReader& reader, Node& node, std::string_view field, bool list) {
    PendingRef pending{&node, std::string(field), {}, line_};
    do {
      reader.expect('@', "a reference");
      // Plain text needs no lookup and is stored at once. A list is refused here because its
      // entries are bare node pointers with no place for a text.
      if (reader.take('?')) {
        if (list) throw Failure{"a reference list holds no texts"};
        arena_->set(node, field, Ref{nullptr, reader.quoted()});
        return;
      }
      pending.uids.emplace_back(reader.uid());
    } while (list && reader.take(','));
    pending_.push_back(std::move(pending));
  }

  void resolveRefs() {
    for (const PendingRef& pending : pending_) {
      line_ = pending.line;
      for (const std::string& uid : pending.uids) {
        Node* target = arena_->findUid(uid);
        if (!target) throw Failure{"reference to no uid " + uid};
        // One uid may mean a single reference or a list of one, so the type of the stored value
        // decides between replacing and adding.
        if (pending.uids.size() == 1 && std::holds_alternative<Ref>(pending.node->field(pending.field)))
          arena_->set(*pending.node, pending.field, Ref{target, {}});
        else
          arena_->addRef(*pending.node, pending.field, *target);
      }
    }
  }

  void checkRoots() {
    // The calls below matter for the ModelError they throw when a root is absent. No single line
    // is at fault then, so the first one after the header is reported.
    line_ = 2;
    arena_->logicalView();
    arena_->useCaseView();
    arena_->componentView();
    arena_->deploymentDiagram();
    arena_->defaultProperties();
  }

  std::unique_ptr<Arena> arena_;
  std::vector<Node*> stack_;
  std::vector<PendingRef> pending_;
  std::size_t line_ = 0;
};

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

// An arena without a model yields the header alone, which ReadModel() refuses.
std::string WriteModel(const Arena& arena, TextForm form) {
  std::string out(kModelFileHeader);
  out += '\n';
  if (arena.model()) WriteNode(out, *arena.model(), 0, form);
  return out;
}

void Save(const Arena& arena, const std::string& path) { SaveText(WriteModel(arena), path); }

// Each call needs a new reader, since it gathers state while reading and gives its arena away at
// the end.
Loaded ReadModel(std::string_view text) { return ModelReader().run(text); }

}  // namespace platform::rose
