// The writer's golden XMI files read back by the first pass: each reads with 0 and no message,
// every element the writer gave an id comes back as an object or an extension element, and a
// full dump of what was built stays as reviewed against the exported models.
#include "../rose_export/uml_dump.hpp"
#include "../support/golden.hpp"
#include "dump.hpp"
#include "rose_import/pass1/load_symbols.hpp"
#include "support.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/win/message_box.hpp>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace palmund_test {
namespace {

namespace fs = std::filesystem;

const fs::path kWriterData = PALMUND_WRITER_DATA;
const fs::path kData = fs::path(__FILE__).parent_path() / "data";

// The ids the document gives its elements.
std::set<std::string> WrittenIds(const std::string& xml) {
  static const std::regex id("xmi\\.id *= *'([^']*)'");
  std::set<std::string> ids;
  for (auto match = std::sregex_iterator(xml.begin(), xml.end(), id); match != std::sregex_iterator(); ++match) {
    ids.insert((*match)[1]);
  }
  return ids;
}

// The ids of the objects the dump shows: each line's second word, "[role]" lines aside.
std::set<std::string> DumpedIds(const std::string& dump) {
  std::set<std::string> ids;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string type;
    std::string id;
    if (words >> type >> id && !type.starts_with("[")) ids.insert(id);
  }
  return ids;
}

// The writer's whole documents in its data folder, and its model content alone.
std::vector<fs::path> WriterGoldens() {
  std::vector<fs::path> files = {kWriterData / "xmi_writer.golden"};
  for (const fs::directory_entry& entry : fs::directory_iterator(kWriterData)) {
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  }
  std::sort(files.begin() + 1, files.end());
  return files;
}

using WriterGoldensTest = Pass1Test;

TEST_F(WriterGoldensTest, EachReadsWithoutAMessageAndGivesTheWrittenObjects) {
  ComPtr<platform::com::IUnknown> rose;
  ASSERT_NE(platform::com::CreateByProgId(u"Rose.Application", rose), platform::com::S_OK)
      << "the first pass runs with no Rose application";
  for (const fs::path& file : WriterGoldens()) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    const bool fragment = file.extension() != ".xml";
    const std::string bytes = xmi_test::readFile(file.string());
    const std::string xml = fragment ? bytes : platform::com::ToUtf8(xmi_test::fromUnicode(bytes));
    const ComPtr<vendle::IXMLDOMDocument> document =
        fragment ? Load("<XMI xmi.version='1.0'><XMI.content>" + xml + "</XMI.content></XMI>") : LoadFile(file);
    ASSERT_TRUE(document);
    platform::win::ui::Recorder::Clear();
    EXPECT_EQ(palmund::pass1::LoadSymbols(palmund::State(), *document, {u"Corvan.Orlavane.2"}, u"Logical View"), 0);
    std::vector<std::string> boxes;
    for (const std::u16string& box : BoxTexts()) {
      boxes.push_back(platform::com::ToUtf8(box.substr(0, box.find(u"\r\n"))));
    }
    EXPECT_EQ(boxes, std::vector<std::string>{});

    const std::string dump =
        dovrett_test::DumpGraph(palmund::State().umlModel.Get(), dovrett_test::HeldElements::Expanded) +
        DumpExtensionElements();
    const std::set<std::string> dumped = DumpedIds(dump);
    for (const std::string& id : WrittenIds(xml)) EXPECT_TRUE(dumped.contains(id)) << id;
    xmi_test::expectGolden(dump, kData / (file.stem().string() + ".pass1"));
  }
}

}  // namespace
}  // namespace palmund_test
