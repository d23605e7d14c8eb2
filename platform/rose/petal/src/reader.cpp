#include "platform/rose/petal/reader.hpp"

#include "platform/rose/petal/char_set.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

namespace platform::rose::petal {

namespace {

constexpr int kFirstVersion = 37;
constexpr int kLastVersion = 50;
constexpr int kMaxViewId = std::numeric_limits<int>::max();  // view ids are 32-bit
constexpr std::size_t kReadChunk = std::size_t{1} << 16;
constexpr std::string_view kNoRoom = "the file is too large to read into memory";

struct Failure {
  Problem problem;
  Location at;
  std::string message;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsNumberStart(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.'; }
bool IsNumberChar(char c) { return IsIdentChar(c) || c == '.' || c == '-' || c == '+'; }

std::optional<int> ToInt(const Node* node) {
  if (!node || node->kind != Node::Kind::Number) return std::nullopt;
  int value = 0;
  const char* end = node->text.data() + node->text.size();
  const auto [at, error] = std::from_chars(node->text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

enum class Start { Petal, NotPetal, Unknown };  // Unknown: the bytes end before it shows

// Whether the text begins, after blanks, as a petal file: "(object Petal", blanks allowed
// between the three. A text that is not complete may end before that shows.
Start PetalStart(std::string_view text, bool complete) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at < text.size() || complete;
  };
  const auto word = [&](std::string_view expected) {
    const std::size_t start = at;
    while (at < text.size() && IsIdentChar(text[at])) ++at;
    if (at == text.size() && !complete) return Start::Unknown;
    return text.substr(start, at - start) == expected ? Start::Petal : Start::NotPetal;
  };
  if (!skipBlanks()) return Start::Unknown;
  if (at == text.size() || text[at] != '(') return Start::NotPetal;
  ++at;
  if (!skipBlanks()) return Start::Unknown;
  if (const Start object = word("object"); object != Start::Petal) return object;
  if (!skipBlanks()) return Start::Unknown;
  return word("Petal");
}

std::string Shown(char c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + c + "'";
  static const char* const kHex = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

class Parser {
 public:
  Parser(std::string_view bytes, const std::string& file, std::vector<Diagnostic>& diagnostics, const ReadLimits& limits)
      : in_(bytes), file_(file), diagnostics_(diagnostics), limits_(limits), converter_(0, true), scratch_(kMaxDepth) {}

  Document Parse() {
    Document document;
    const std::size_t newline = in_.find('\n');
    document.crlf = newline == std::string_view::npos || (newline > 0 && in_[newline - 1] == '\r');
    SkipSpace();
    if (PetalStart(in_.substr(state_.pos), true) != Start::Petal)
      throw Failure{Problem::NotPetal, Here(), "not a petal file: it does not begin with (object Petal"};
    // The header's own texts are in its character set: the charSet of its tokens read as
    // ISO-8859-1 first, then read again if the header, once parsed in that set, says otherwise.
    // What a parse that is not kept reported goes with it.
    const Restart restart{state_, survey_.objects, survey_.values, diagnostics_.size()};
    int set = CharSetOfHeaderTokens(restart);
    for (int attempt = 0;; ++attempt) {
      ParseHeaderIn(set, restart, document);
      const int said = ReadHeader(document);
      if (attempt > 0 || std::string_view(CodePageOf(said)) == CodePageOf(set)) break;
      set = said;
    }
    inBody_ = true;
    for (SkipSpace(); !AtEnd(); SkipSpace()) {
      if (Peek() == ')') throw Failure{Problem::Unbalanced, Here(), "unbalanced parentheses: ')' closes nothing"};
      const Location at = Here();
      Node node = ParseValue(0);
      if (node.kind != Node::Kind::Object) throw Failure{Problem::Syntax, at, "expected (object ...) at the top level"};
      document.objects.push_back(std::move(node));
    }
    CheckViewReferences();
    std::stable_sort(unitStubs_.begin(), unitStubs_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, stub] : unitStubs_) survey_.unitStubs.push_back(std::move(stub));
    return document;
  }

  Survey TakeSurvey() { return std::move(survey_); }

  Node ParseAlone() {
    converter_ = CharSetConverter(kUtf8Text, true);
    SkipSpace();
    Node node = ParseValue(0);
    SkipSpace();
    if (!AtEnd()) throw Failure{Problem::Syntax, Here(), "more than one value"};
    return node;
  }

 private:
  struct State {
    std::size_t pos;
    std::int64_t line;
    std::int64_t column;
  };
  // Where the header starts, and what the reader had noted by then.
  struct Restart {
    State state;
    std::size_t objects;
    std::size_t values;
    std::size_t diagnostics;
  };

  void ParseHeaderIn(int set, const Restart& restart, Document& document) {
    state_ = restart.state;
    survey_.objects = restart.objects;
    survey_.values = restart.values;
    diagnostics_.resize(restart.diagnostics);
    reportedUndecodable_ = false;
    converter_ = CharSetConverter(set, true);
    document.header = ParseValue(0);
  }

  // The header's charSet when it is a known set, its texts read as ISO-8859-1. A header that
  // does not read so (a double-byte character whose second byte is '\' before a '"') gives
  // the number after the first "charSet" of its bytes instead.
  int CharSetOfHeaderTokens(const Restart& restart) {
    Document guess;
    try {
      ParseHeaderIn(0, restart, guess);
    } catch (const Failure&) {
      return CharSetInHeaderBytes(restart.state.pos);
    }
    const std::optional<int> set = ToInt(guess.header.Find("charSet"));
    return set && CodePageOf(*set) ? *set : 0;
  }

  int CharSetInHeaderBytes(std::size_t start) const {
    constexpr std::string_view kWord = "charSet";
    const std::string_view header = in_.substr(start, in_.find("(object", start + 1) - start);
    std::size_t at = header.find(kWord);
    if (at == std::string_view::npos) return 0;
    at = header.find_first_not_of(" \t\r\n", at + kWord.size());
    int set = 0;
    if (at == std::string_view::npos ||
        std::from_chars(header.data() + at, header.data() + header.size(), set).ec != std::errc() || !CodePageOf(set))
      return 0;
    return set;
  }

  bool AtEnd() const { return state_.pos >= in_.size(); }
  char Peek() const { return AtEnd() ? '\0' : in_[state_.pos]; }
  Location Here() const { return {state_.line, state_.column}; }

  void Advance() {
    if (in_[state_.pos++] == '\n') {
      ++state_.line;
      state_.column = 1;
    } else {
      ++state_.column;
    }
  }

  void SkipSpace() {
    while (!AtEnd() && IsSpace(Peek())) Advance();
  }

  void Warn(Problem problem, Location at, std::string message) {
    diagnostics_.push_back({problem, false, file_, at, std::move(message)});
  }

  std::string ReadIdent() {
    const std::size_t start = state_.pos;
    while (!AtEnd() && IsIdentChar(Peek())) Advance();
    return std::string(in_.substr(start, state_.pos - start));
  }

  // Takes the version and the character set; gives the set that the texts are in.
  int ReadHeader(Document& document) {
    const Node& header = document.header;
    const Node* version = header.Find("version");
    const std::optional<int> number = ToInt(version);
    if (!number || *number < kFirstVersion || *number > kLastVersion)
      throw Failure{Problem::UnknownVersion, version ? version->at : header.at,
                    version ? "unknown petal version " + version->text + " (known: 37 to 50)" : "the petal header has no version"};
    document.version = *number;
    const Node* charSet = header.Find("charSet");
    if (!charSet) return 0;
    const std::optional<int> set = ToInt(charSet);
    if (!set || !CodePageOf(*set)) {
      Warn(Problem::UnknownCharSet, charSet->at, "unknown character set " + charSet->text + ": read as ISO-8859-1");
      return 0;
    }
    document.charSet = *set;
    converter_ = CharSetConverter(*set, true);
    return *set;
  }

  // The units that hold this file nest its body deeper; its header stands apart.
  int LevelsAbove() const { return inBody_ ? limits_.levelsAbove : 0; }

  Failure TooDeep(Location at) const {
    std::string message = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    if (LevelsAbove() > 0) message += ", " + std::to_string(LevelsAbove()) + " of them in the files that hold this unit";
    return {Problem::TooDeep, at, std::move(message)};
  }

  Failure Unclosed() const {
    return {Problem::Unbalanced, open_.back(), "unbalanced parentheses: this '(' is not closed before the end of the file"};
  }

  Node ParseValue(int depth) {
    if (AtEnd()) throw Unclosed();
    if (++survey_.values > limits_.values)
      throw Failure{Problem::TooLarge, Here(),
                    "more than " + std::to_string(limits_.values) + " values: too many to hold in memory"};
    Node node;
    node.at = Here();
    const char c = Peek();
    if (c == '"') {
      node.kind = Node::Kind::String;
      node.text = ParseString();
    } else if (c == '|') {
      node.kind = Node::Kind::Text;
      node.text = ParseText();
    } else if (c == '@') {
      Advance();
      node.kind = Node::Kind::Reference;
      node.text = ParseDigits();
      if (inBody_) references_.push_back({node.text, node.at});
    } else if (c == '(') {
      if (depth + LevelsAbove() >= kMaxDepth) throw TooDeep(node.at);
      ParseParenthesized(node, depth);
    } else if (IsNumberStart(c)) {
      node.kind = Node::Kind::Number;
      const std::size_t start = state_.pos;
      while (!AtEnd() && IsNumberChar(Peek())) Advance();
      node.text = in_.substr(start, state_.pos - start);
      CheckFinite(node);
    } else if (IsIdentStart(c)) {
      node.kind = Node::Kind::Word;
      node.text = ReadIdent();
    } else if (c == ')') {
      throw Failure{Problem::Syntax, node.at, "expected a value before ')'"};
    } else {
      throw Failure{Problem::Syntax, node.at, "unexpected " + Shown(c)};
    }
    return node;
  }

  // A token that reads as a number reads as a finite one: nan, inf and 1e999 are refused (1e-999
  // reads as about 0).
  static void CheckFinite(const Node& number) {
    double value = 0;
    const char* end = number.text.data() + number.text.size();
    const auto [at, error] = std::from_chars(number.text.data(), end, value);
    if (error == std::errc::result_out_of_range) value = std::strtod(number.text.c_str(), nullptr);  // overflow or underflow
    else if (error != std::errc()) return;
    if (!std::isfinite(value)) throw Failure{Problem::BadNumber, number.at, "not a finite number: " + number.text};
  }

  std::string ParseDigits() {
    const std::size_t start = state_.pos;
    while (!AtEnd() && IsDigit(Peek())) Advance();
    if (state_.pos == start) throw Failure{Problem::Syntax, Here(), "expected a number after '@'"};
    return std::string(in_.substr(start, state_.pos - start));
  }

  void ParseParenthesized(Node& node, int depth) {
    open_.push_back(Here());
    Advance();
    SkipSpace();
    const State beforeWord = state_;
    const std::string word = IsIdentStart(Peek()) ? ReadIdent() : std::string();
    if (word == "object") {
      ParseObject(node, depth);
    } else if (word == "list") {
      ParseList(node, depth);
    } else if (word == "value") {
      ParseTypedValue(node, depth);
    } else {
      state_ = beforeWord;
      ParseTuple(node, depth);
    }
    open_.pop_back();
  }

  // Reads the ')' that ends the current parenthesis, or says there is none.
  bool AtClose() {
    SkipSpace();
    if (AtEnd()) throw Unclosed();
    if (Peek() != ')') return false;
    Advance();
    return true;
  }

  void ParseObject(Node& node, int depth) {
    node.kind = Node::Kind::Object;
    const std::size_t order = survey_.objects++;
    SkipSpace();
    if (!IsIdentStart(Peek())) throw Failure{Problem::Syntax, Here(), "expected the type of the object"};
    node.type = ReadIdent();
    for (SkipSpace(); Peek() == '"'; SkipSpace()) node.names.push_back(ParseString());
    if (Peek() == '@') {
      const Location at = Here();
      Advance();
      node.viewId = ParseDigits();
      NoteView(node.viewId, at);
    }
    std::vector<Attribute>& attributes = scratch_[depth].attributes;
    attributes.clear();
    while (!AtClose()) {
      if (!IsIdentStart(Peek())) throw Failure{Problem::Syntax, Here(), "expected an attribute name or ')', not " + Shown(Peek())};
      Attribute& attribute = attributes.emplace_back();
      attribute.name = ReadIdent();
      SkipSpace();
      attribute.value = ParseValue(depth + 1);
      if (inBody_ && attribute.value.kind == Node::Kind::String) {
        if (attribute.name == "quid") survey_.quids.push_back({attribute.value.text, attribute.value.at});
        else if (attribute.name == "quidu" && attribute.value.text != kNoQuid)
          survey_.quidus.push_back({attribute.value.text, attribute.value.at});
      }
    }
    MoveExactly(attributes, node.attributes);
    if (inBody_) NoteUnitStub(node, order, depth);
  }

  void NoteView(const std::string& viewId, Location at) {
    int id = 0;
    const auto [end, error] = std::from_chars(viewId.data(), viewId.data() + viewId.size(), id);
    if (error != std::errc())
      throw Failure{Problem::BadNumber, at, "view id @" + viewId + " is out of range (at most " + std::to_string(kMaxViewId) + ")"};
    survey_.maxViewId = std::max(survey_.maxViewId, id);
    if (inBody_) definedViews_.push_back(viewId);
  }

  static bool IsWord(const Node* node, std::string_view word) {
    return node && node->kind == Node::Kind::Word && node->text == word;
  }

  // Objects end after the objects inside them: the order of their start keeps the file's order.
  void NoteUnitStub(const Node& object, std::size_t order, int depth) {
    if (!IsWord(object.Find("is_unit"), "TRUE") || !IsWord(object.Find("is_loaded"), "FALSE")) return;
    const Node* fileName = object.Find("file_name");
    if (fileName && fileName->kind == Node::Kind::String)
      unitStubs_.push_back({order, {{fileName->text, fileName->at}, depth}});
  }

  void ParseList(Node& node, int depth) {
    node.kind = Node::Kind::List;
    SkipSpace();
    if (IsIdentStart(Peek())) node.type = ReadIdent();
    std::vector<Node>& items = scratch_[depth].items;
    items.clear();
    while (!AtClose()) {
      if (IsIdentStart(Peek())) throw Failure{Problem::Syntax, Here(), "unexpected word in a list"};
      items.push_back(ParseValue(depth + 1));
    }
    MoveExactly(items, node.items);
  }

  // Parsed into a buffer kept per depth, stored at its final size: a tree of this size then
  // takes no spare capacity and no moves of growing vectors.
  template <class T>
  static void MoveExactly(std::vector<T>& parsed, std::vector<T>& stored) {
    stored.reserve(parsed.size());
    std::move(parsed.begin(), parsed.end(), std::back_inserter(stored));
    parsed.clear();
  }

  void ParseTypedValue(Node& node, int depth) {
    node.kind = Node::Kind::Value;
    SkipSpace();
    if (!IsIdentStart(Peek())) throw Failure{Problem::Syntax, Here(), "expected the type of the value"};
    node.type = ReadIdent();
    SkipSpace();
    node.items.push_back(ParseValue(depth + 1));
    if (!AtClose()) throw Failure{Problem::Syntax, Here(), "expected ')' after the value"};
  }

  void ParseTuple(Node& node, int depth) {
    node.kind = Node::Kind::Tuple;
    bool afterComma = false;
    for (SkipSpace(); Peek() != ')'; SkipSpace()) {
      if (AtEnd()) throw Unclosed();
      if (Peek() == ',') {
        if (node.items.empty() || afterComma) throw Failure{Problem::Syntax, Here(), "unexpected ','"};
        node.commas = afterComma = true;
        Advance();
        continue;
      }
      afterComma = false;
      node.items.push_back(ParseValue(depth + 1));
    }
    if (afterComma) throw Failure{Problem::Syntax, Here(), "expected a value after ','"};
    Advance();
  }

  // Takes the character at the current position, whole: a double-byte character is not cut.
  void TakeCharacter(std::string& raw) {
    const std::size_t length = converter_.CharacterLength(static_cast<unsigned char>(Peek()));
    for (std::size_t i = 0; i < length && !AtEnd() && (i == 0 || Peek() != '\n'); ++i) {
      raw += Peek();
      Advance();
    }
  }

  // A line end inside a text is '\n', whatever the file's line ends.
  static void AppendNewline(std::string& raw) {
    while (!raw.empty() && raw.back() == '\r') raw.pop_back();
    raw += '\n';
  }

  std::string ParseString() {
    const Location at = Here();
    Advance();
    std::string raw;
    for (;;) {
      if (AtEnd()) throw Failure{Problem::UnterminatedString, at, "unterminated string"};
      const char c = Peek();
      if (c == '"') break;
      if (c == '\\') {
        Advance();
        if (Peek() == '\\' || Peek() == '"') {
          raw += Peek();
          Advance();
        } else {
          raw += '\\';
        }
      } else if (c == '\n') {
        AppendNewline(raw);
        Advance();
      } else {
        TakeCharacter(raw);
      }
    }
    Advance();
    return Decode(raw, at);
  }

  std::string ParseText() {
    const Location at = Here();
    std::string raw;
    while (Peek() == '|') {
      if (!raw.empty()) AppendNewline(raw);
      Advance();
      while (!AtEnd() && Peek() != '\n') TakeCharacter(raw);
      while (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (AtEnd()) break;
      Advance();
    }
    return Decode(raw, at);
  }

  // Where the line of a text's first byte that did not decode starts: the text's own place, or
  // the start of a later line of it (a string's or a |text's). The raw text has a line feed for
  // each line end, as the decoded one does.
  Location LineOfFirstUndecodable(std::string_view raw, Location at) {
    std::size_t first = 0;
    for (bool lossy = false; first < raw.size(); first += converter_.CharacterLength(raw[first]))
      if (converter_.Convert(raw.substr(first, converter_.CharacterLength(raw[first])), lossy), lossy) break;
    const std::string_view before = raw.substr(0, first);
    const auto lines = std::count(before.begin(), before.end(), '\n');
    return lines == 0 ? at : Location{at.line + lines, 1};
  }

  std::string Decode(const std::string& raw, Location at) {
    bool lossy = false;
    std::string text = converter_.Convert(raw, lossy);
    if (lossy && !reportedUndecodable_) {
      reportedUndecodable_ = true;
      Warn(Problem::UndecodableByte, LineOfFirstUndecodable(raw, at),
           "a byte does not decode in this character set: kept as it is");
    }
    return text;
  }

  void CheckViewReferences() {
    std::sort(definedViews_.begin(), definedViews_.end());
    for (const PlacedText& reference : references_)
      if (!std::binary_search(definedViews_.begin(), definedViews_.end(), reference.text))
        Warn(Problem::DanglingView, reference.at, "@" + reference.text + " names no view of this file");
  }

  std::string_view in_;
  const std::string& file_;
  std::vector<Diagnostic>& diagnostics_;
  ReadLimits limits_;
  CharSetConverter converter_;
  State state_{0, 1, 1};
  std::vector<Location> open_;
  bool reportedUndecodable_ = false;
  bool inBody_ = false;  // past the header
  Survey survey_;
  std::vector<std::pair<std::size_t, UnitStub>> unitStubs_;  // by the order of the object's start
  std::vector<std::string> definedViews_;
  std::vector<PlacedText> references_;
  struct Scratch {
    std::vector<Attribute> attributes;
    std::vector<Node> items;
  };
  std::vector<Scratch> scratch_;  // by depth
};

}  // namespace

bool WithinDepthLimit(const Document& document) {
  std::vector<std::pair<const Node*, int>> pending = {{&document.header, 0}};
  for (const Node& object : document.objects) pending.emplace_back(&object, 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (node->kind == Node::Kind::String || node->kind == Node::Kind::Text || node->kind == Node::Kind::Number ||
        node->kind == Node::Kind::Word || node->kind == Node::Kind::Reference)
      continue;
    if (depth >= kMaxDepth) return false;
    for (const Attribute& attribute : node->attributes) pending.emplace_back(&attribute.value, depth + 1);
    for (const Node& item : node->items) pending.emplace_back(&item, depth + 1);
  }
  return true;
}

ReadResult Read(std::string_view bytes, const std::string& fileName, const ReadLimits& limits) {
  ReadResult result;
  Parser parser(bytes, fileName, result.diagnostics, limits);
  try {
    result.document = parser.Parse();
    result.survey = parser.TakeSurvey();
  } catch (const Failure& failure) {
    result.diagnostics.push_back({failure.problem, true, fileName, failure.at, failure.message});
  } catch (const std::bad_alloc&) {
    result.document.reset();
    result.diagnostics.push_back({Problem::TooLarge, true, fileName, {}, std::string(kNoRoom)});
  }
  return result;
}

std::optional<Node> ReadValue(std::string_view text) {
  std::vector<Diagnostic> diagnostics;
  const std::string name = "value";
  Parser parser(text, name, diagnostics, {});
  try {
    return parser.ParseAlone();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

ReadResult ReadFile(const std::filesystem::path& path, const ReadLimits& limits) {
  std::string bytes;
  auto cannot = [&](Problem problem, const std::string& what) {
    ReadResult result;
    result.diagnostics.push_back({problem, true, path.string(), {}, what});
    result.bytesRead = bytes.size();
    return result;
  };
  const std::uintmax_t maxBytes = limits.bytes;
  const auto tooLarge = [&] {
    return cannot(Problem::TooLarge, "the file is larger than " + std::to_string(maxBytes) + " bytes: not read");
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return cannot(Problem::CannotOpen, "cannot open the file");
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > maxBytes) return tooLarge();
  bool begun = false;  // as a petal file
  try {
    // In chunks, whatever the file claims: what is not a regular file ends at the limit. Room
    // for all of it once its first bytes show a petal file.
    while (file) {
      const std::size_t had = bytes.size();
      const std::uintmax_t left = maxBytes - had;
      const std::size_t chunk = left < kReadChunk ? static_cast<std::size_t>(left) + 1 : kReadChunk;
      bytes.resize(had + chunk);
      file.read(bytes.data() + had, static_cast<std::streamsize>(chunk));
      bytes.resize(had + static_cast<std::size_t>(file.gcount()));
      if (bytes.size() > maxBytes) return tooLarge();
      if (begun) continue;
      const Start start = PetalStart(bytes, !file);
      if (start == Start::NotPetal) break;  // the parse says where
      if (start == Start::Petal) {
        begun = true;
        if (!error) bytes.reserve(static_cast<std::size_t>(size));
      }
    }
    if (file.bad()) return cannot(Problem::CannotOpen, "cannot read the file");
  } catch (const std::ios_base::failure&) {  // a folder, say
    return cannot(Problem::CannotOpen, "cannot read the file");
  } catch (const std::bad_alloc&) {
    return cannot(Problem::TooLarge, std::string(kNoRoom));
  }
  ReadResult result = Read(bytes, path.string(), limits);
  result.bytesRead = bytes.size();
  return result;
}

}  // namespace platform::rose::petal
