// Every real Rose file of the corpus loads, and written then read again gives the same tree.
#include "platform/rose/petal/compare.hpp"
#include "platform/rose/petal/reader.hpp"
#include "platform/rose/petal/writer.hpp"

#include "../../../support/shared_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace petal = platform::rose::petal;

namespace {

// Runs the petal reader and writer over the files under the shared corpus folder. The helpers
// above the tests find the files, load their bytes, gather error texts and count objects by type.
// One test takes each file through read, write, read, compare and write again; the others check
// one file byte for byte, known header values and object counts, and the decoding of strings and
// texts. Each test first passes the skip check, because listing a folder that does not exist
// throws.
std::filesystem::path RoseCorpus() { return xmi_test::RoseCorpusFolder().path; }

// Binary mode keeps CR LF pairs as they stand on disk, which the crlf checks and the byte-for-byte
// comparison rest on. A file that cannot be opened gives an empty string, not an exception.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RoseCorpus())) {
    const std::string extension = entry.path().extension().string();
    // The comparison is case-sensitive, so a file ending in ".MDL" would be left out.
    if (extension == ".mdl" || extension == ".cat" || extension == ".sub") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes each run visit the files, and report
  // failures, in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

// Warnings are left out, so the result is empty when the diagnostics hold nothing worse.
std::string Errors(const std::vector<petal::Diagnostic>& diagnostics) {
  std::string text;
  for (const petal::Diagnostic& diagnostic : diagnostics)
    if (diagnostic.error) text += petal::Describe(diagnostic) + "\n";
  return text;
}

// Walks the whole tree below the node, through attribute values as well as list items, and goes on
// inside a match: a Class nested in a Class counts as 2.
std::size_t CountObjects(const petal::Node& node, std::string_view type) {
  // The condition converts to 1 or 0, so the node itself is counted before its descendants.
  std::size_t count = node.kind == petal::Node::Kind::Object && node.type == type;
  for (const petal::Attribute& attribute : node.attributes) count += CountObjects(attribute.value, type);
  for (const petal::Node& item : node.items) count += CountObjects(item, type);
  return count;
}

// Sums over the document's objects only; the header is not searched.
std::size_t CountObjects(const petal::Document& document, std::string_view type) {
  std::size_t count = 0;
  for (const petal::Node& object : document.objects) count += CountObjects(object, type);
  return count;
}

}  // namespace

TEST(PetalCorpus, EveryFileLoadsAndSurvivesWritingAndReadingAgain) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const std::vector<std::filesystem::path> files = CorpusFiles();
  // An exact count keeps the loop from passing on an empty or partial corpus. Adding or removing a
  // model file means changing this number.
  ASSERT_EQ(files.size(), 13u);
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.string());
    const std::string bytes = Bytes(path);
    const petal::ReadResult first = petal::Read(bytes, path.string());
    ASSERT_TRUE(first.document) << Errors(first.diagnostics);
    // Having a document does not settle it: error diagnostics fail the file too, while warnings
    // pass.
    EXPECT_FALSE(petal::HasError(first.diagnostics)) << Errors(first.diagnostics);
    EXPECT_GE(first.document->version, 37);
    EXPECT_EQ(first.document->objects.size(), 1u);

    const std::string written = petal::Write(*first.document);
    const petal::ReadResult second = petal::Read(written, "written");
    ASSERT_TRUE(second.document) << Errors(second.diagnostics);
    const std::vector<petal::Difference> differences = petal::Compare(*first.document, *second.document);
    // At most five differences are printed for a file, to keep the log short; a single one already
    // fails the test.
    for (std::size_t i = 0; i < std::min<std::size_t>(differences.size(), 5); ++i)
      ADD_FAILURE() << differences[i].path << ": " << differences[i].what;
    // Writing is deterministic, and what was written is written again the same.
    EXPECT_EQ(petal::Write(*second.document), written);
  }
}

TEST(PetalCorpus, WrittenFilesKeepRoseLayout) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  // The layout Rose writes itself, so the oldest CRLF file comes back byte for byte.
  const std::filesystem::path path = RoseCorpus() / "p37-wildlife-borland-cpp.mdl";
  const std::string bytes = Bytes(path);
  const petal::ReadResult read = petal::Read(bytes, path.string());
  ASSERT_TRUE(read.document);
  EXPECT_TRUE(read.document->crlf);
  EXPECT_EQ(petal::Write(*read.document), bytes);
}

TEST(PetalCorpus, KnownContentsAreRead) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  struct Case {
    const char* file;
    int version;
    int charSet;
    bool crlf;
    const char* type;
    std::size_t count;
  };
  // The rows cover both line endings and three character sets, and each version equals the number
  // after the "p" in the file name.
  const Case cases[] = {
      {"p37-wildlife-borland-cpp.mdl", 37, 0, true, "Class", 6},
      {"p42-selabs-usecases.mdl", 42, 0, false, "UseCase", 43},
      {"p43-dresdenocl-royloy.mdl", 43, 0, true, "Association", 18},
      {"p45-alireza-arabic-sequence-collab.mdl", 45, 178, true, "Message", 28},
      {"p50-tetris-sequence.mdl", 50, 0, true, "Focus_Of_Control", 155},
      {"p50-karaoke-activity-swimlanes.mdl", 50, 0, true, "Swimlane", 20},
      {"p50-umldemo-gbk-rup-deployment.mdl", 50, 134, false, "Swimlane", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = RoseCorpus() / c.file;
    const petal::ReadResult read = petal::Read(Bytes(path), path.string());
    ASSERT_TRUE(read.document) << Errors(read.diagnostics);
    EXPECT_EQ(read.document->version, c.version);
    EXPECT_EQ(read.document->charSet, c.charSet);
    EXPECT_EQ(read.document->crlf, c.crlf);
    // Objects are counted at any depth, so a reader that drops a nested list shows up here even
    // when the header values are right.
    EXPECT_EQ(CountObjects(*read.document, c.type), c.count);
  }
}

TEST(PetalCorpus, StringsTextsAndEscapesAreDecoded) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const std::filesystem::path folder = RoseCorpus();
  const petal::ReadResult usecases = petal::Read(Bytes(folder / "p42-selabs-usecases.mdl"), "usecases");
  ASSERT_TRUE(usecases.document);
  // A line break inside a quoted name.
  const std::string bytes = Bytes(folder / "p42-selabs-usecases.mdl");
  // This looks at the raw bytes, to prove that the file still holds the case that the read above
  // got through. A bare '\n' matches because this file has no CR LF line ends.
  EXPECT_NE(bytes.find("\"Schedule Patient \nAppointment\""), std::string::npos);
  const petal::ReadResult unitModel =
      petal::Read(Bytes(folder / "multi-p47-jem/org.eclipse.jem.beaninfo/rose/introspect.mdl"), "introspect");
  ASSERT_TRUE(unitModel.document);
  const petal::Node& design = unitModel.document->objects.front();
  const petal::Node* root = design.Find("root_category");
  ASSERT_TRUE(root);
  const petal::Node* models = root->Find("logical_models");
  ASSERT_TRUE(models);
  ASSERT_EQ(models->items.size(), 3u);
  // In the decoded value each separator is one backslash, and $WorkspaceRoot stays unexpanded.
  EXPECT_EQ(models->items[1].FindText("file_name"), "$WorkspaceRoot\\org.eclipse.jem\\rose\\edocjava2.cat");
  EXPECT_EQ(models->items[1].names, std::vector<std::string>{"java"});

  const petal::ReadResult reverse = petal::Read(Bytes(folder / "p46-jnoc-cpp-reverse-templates.mdl"), "reverse");
  ASSERT_TRUE(reverse.document);
  // The first (value Text ...) block of the file: its lines without the '|', joined by '\n'.
  const petal::Node* attributes = reverse.document->objects.front().Find("attributes");
  ASSERT_TRUE(attributes);
  const petal::Node* text = nullptr;
  // The loop has no break, so the last property named ExportOptions would win.
  for (const petal::Node& property : attributes->items)
    if (property.FindText("name") == "ExportOptions") text = property.Find("value");
  ASSERT_TRUE(text);
  ASSERT_EQ(text->kind, petal::Node::Kind::Value);
  EXPECT_EQ(text->type, "Text");
  ASSERT_EQ(text->items.size(), 1u);
  EXPECT_EQ(text->items[0].kind, petal::Node::Kind::Text);
  // The leading blanks and the tabs belong to the text and must survive decoding.
  EXPECT_TRUE(text->items[0].text.starts_with("  \tOption Set\t: FirstLook (Elected Options Only)\n  \tDesign Title\t: %c\n"))
      << text->items[0].text.substr(0, 80);
}
