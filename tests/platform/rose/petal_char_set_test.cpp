// Saving a model in petal text keeps every text: the file is written in one character set that
// holds them all, or not written at all.
#include <platform/rose/fixture.hpp>
#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using namespace platform::rose;
namespace fs = std::filesystem;

// Binary mode keeps line ends and non-ASCII bytes as they are on disk. A file that cannot be
// opened gives an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The number after the header's "charSet", or -1.
int HeaderCharSet(const std::string& bytes) {
  // The first ")" closes the header when nothing is nested in it, so a "charSet" found after it
  // belongs to something else, such as a font, and does not count.
  const std::size_t word = bytes.find("charSet");
  if (word == std::string::npos || word > bytes.find(')')) return -1;
  // Skips the seven letters of the word and the blanks and tabs after it; atoi then stops at the
  // first character that is no digit, so "charSet", a tab and "204)" give 204.
  return std::atoi(bytes.c_str() + bytes.find_first_not_of(" \t", word + 7));
}

// The names and documentation of every class of the model, in order.
std::vector<std::string> Texts(const Arena& arena) {
  std::vector<std::string> texts;
  // An explicit stack walks the tree, taking the last child first. Both models are walked alike,
  // so two results are equal only if their classes also come in the same order.
  std::vector<const Node*> pending = {arena.model()};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (node->kind() == Kind::Class) texts.push_back(node->name() + "|" + node->text("documentation"));
    for (const Node* child : node->children()) pending.push_back(child);
  }
  return texts;
}

// Holds the environment variable for one case. Null sets nothing, but the destructor unsets the
// variable either way, also when a failed ASSERT leaves the test early, so no setting reaches the
// next case.
class ScopedSetting {
 public:
  explicit ScopedSetting(const char* value) {
    if (value) ::setenv("XMI_ROSE_CHARSET", value, 1);
  }
  ~ScopedSetting() { ::unsetenv("XMI_ROSE_CHARSET"); }
};

class PetalCharSetSave : public testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }
  // The process id keeps test processes that run at the same time out of each other's directory,
  // which TearDown deletes whole.
  fs::path dir_ = fs::path(testing::TempDir()) / ("rose_char_set_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir_); }
};

TEST_F(PetalCharSetSave, EachModelIsWrittenInASetThatHoldsEveryTextAndReadsBackTheSame) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // class names; the first also documents itself
    const char* setting;             // XMI_ROSE_CHARSET, or null
    int charSet;                     // the header's charSet after the save
  };
  // Holding every text is not enough for a set to be chosen: the Chinese that the Japanese set
  // holds too must give 134, not 128. The Polish literal is split because a hex escape takes every
  // hex digit that follows, so the "c" of "cze" would join \x85.
  const Case cases[] = {
      {"ASCII", {"Account", "Journal"}, nullptr, 0},
      {"Latin-1", {"Caf\xC3\xA9"}, nullptr, 0},
      {"Cyrillic, in its own set", {"\xD0\xA1\xD1\x87\xD1\x91\xD1\x82"}, nullptr, 204},
      {"Greek", {"\xCE\x9B\xCE\xBF\xCE\xB3\xCE\xB1\xCF\x81\xCE\xB9\xCE\xB1\xCF\x83\xCE\xBC\xCF\x8C\xCF\x82"}, nullptr, 161},
      {"Polish", {"Zam\xC3\xB3wienie \xC5\x82\xC4\x85" "cze"}, nullptr, 238},
      {"Thai", {"\xE0\xB8\x9A\xE0\xB8\xB1\xE0\xB8\x8D\xE0\xB8\x8A\xE0\xB8\xB5"}, nullptr, 222},
      {"Japanese kana, which no single-byte set holds", {"\xE3\x81\x8B\xE3\x81\x8A"}, nullptr, 128},
      {"Chinese that the Japanese set holds too", {"\xE4\xB8\xAD\xE6\x96\x87"}, nullptr, 134},
      {"Korean", {"\xEA\xB3\x84\xEC\xA2\x8C"}, nullptr, 129},
      {"Cyrillic, chosen by the setting", {"\xD0\xA1\xD1\x87\xD1\x91\xD1\x82"}, "204", 204},
      {"Persian", {"\xD8\xAF\xD8\xA7\xD9\x86\xD8\xB4\xD8\xAC\xD9\x88"}, nullptr, 178},
      {"Chinese that only GBK holds", {"\xE8\xBD\xA6\xE8\xBE\x86", "\xE7\xBB\xB4\xE4\xBF\xAE"}, nullptr, 134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedSetting setting(c.setting);
    Fixture f;
    // Each class is documented with its own name twice, so the set has to serve names and
    // documentation alike.
    for (const std::string& name : c.names) f.logicalView().cls(name).doc(name + " " + name);
    const fs::path path = dir_ / "model.mdl";
    SavePetal(f.arena(), path.string());
    const std::string bytes = Bytes(path);
    EXPECT_EQ(HeaderCharSet(bytes), c.charSet);
    // No name here holds a question mark, so one in the file would be the usual substitute for a
    // character the set lacks.
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    PetalLoaded loaded = LoadPetal(path.string());
    ASSERT_TRUE(loaded.arena);
    EXPECT_TRUE(loaded.errors.empty());
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
    EXPECT_EQ(Texts(*loaded.arena), Texts(f.arena()));
  }
}

TEST_F(PetalCharSetSave, ALoadedModelKeepsItsSetWhileItHoldsEveryText) {
  const fs::path path = dir_ / "gbk.mdl";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(path, std::ios::binary) << "\r\n(object Petal version 50 _written \"Rose 2006\" charSet 134)\r\n"
                                           "(object Design \"Logical View\" is_unit TRUE is_loaded TRUE)\r\n";
  PetalLoaded loaded = LoadPetal(path.string());
  ASSERT_TRUE(loaded.arena);
  Fixture f(std::move(loaded.arena));
  f.logicalView().cls("\xD0\xA1\xD1\x87\xD1\x91\xD1\x82");  // Cyrillic: GBK holds it too
  SavePetal(f.arena(), path.string());
  // A new model with this class name alone is saved as 204, so 134 shows that the set of the
  // loaded file was kept.
  EXPECT_EQ(HeaderCharSet(Bytes(path)), 134);
  f.logicalView().cls("\xD8\xAF\xD8\xA7");  // Persian: GBK does not, and no set holds both
  EXPECT_THROW(SavePetal(f.arena(), path.string()), ModelError);
}

// Texts that need two character sets: the save fails, names the item and the character, and
// leaves an existing file as it was; with no file before, none is written.
TEST_F(PetalCharSetSave, TextsThatNoOneSetHoldsFailTheSaveAndWriteNothing) {
  struct Case {
    const char* setting;
    const char* message;
  };
  // The first class alone would fit 134, so with no setting it is the second class's first letter
  // that is named. Under 204 the first class already fails, and an unknown number is refused
  // without naming an item.
  const Case cases[] = {
      {nullptr,
       "no one character set holds every text of the model: U+062F \"\xD8\xAF\" in Class "
       "\"Logical View::\xD8\xAF\xD8\xA7\""},
      {"204", "character set 204 of XMI_ROSE_CHARSET does not hold U+8F66 \"\xE8\xBD\xA6\" in Class "
              "\"Logical View::\xE8\xBD\xA6\xE8\xBE\x86\""},
      {"12", "XMI_ROSE_CHARSET names no known character set: 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ScopedSetting setting(c.setting);
    Fixture f;
    f.logicalView().cls("\xE8\xBD\xA6\xE8\xBE\x86");
    f.logicalView().cls("\xD8\xAF\xD8\xA7");
    const fs::path fresh = dir_ / "fresh.mdl";
    const fs::path existing = dir_ / "existing.mdl";
    std::ofstream(existing) << "before";
    // Both paths must fail with the same message, apart from the path it contains.
    for (const fs::path& path : {fresh, existing}) {
      try {
        SavePetal(f.arena(), path.string());
        ADD_FAILURE() << "saved";
      } catch (const ModelError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write model file: " + path.string() + ": " + c.message);
      }
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Bytes(existing), "before");
    // Only existing.mdl may be left: a partly written or temporary file beside it would raise the
    // count to 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    fs::remove(existing);
  }
}

}  // namespace
