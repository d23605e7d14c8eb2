/*
 * Prepares and clears the import around each case, loads XML through the registered DOM server and
 * captures what a run puts out. SetUp calls Main and then empties the box recorder, so BoxTexts
 * starts from nothing. Load writes its text to a scratch file and leaves the rest to LoadFile.
 * Traced opens the trace, runs the procedure and reads the file back.
 */
#include "support.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/win/message_box.hpp>

namespace palmund_test {

using platform::com::Bstr;

void Pass1Test::SetUp() {
  palmund::Main();
  platform::win::ui::Recorder::Clear();
}

// The state's COM pointers are released before Shutdown, so none of them outlives COM.
void Pass1Test::TearDown() {
  palmund::ImportState& state = palmund::State();
  state.xmlDoc.Reset();
  state.umlNamespace.Reset();
  state.umlModel.Reset();
  state.yelNamespace.Reset();
  palmund::CloseTrace();
  platform::com::Shutdown();
}

ComPtr<vendle::IXMLDOMDocument> Pass1Test::Load(const std::string& xml) {
  // The counter gives document1.xml, document2.xml and so on, so a second load does not overwrite
  // the first file.
  const std::string path = scratch_.path("document" + std::to_string(++documents_) + ".xml");
  xmi_test::writeFile(path, xml);
  SCOPED_TRACE(xml);
  return LoadFile(path);
}

ComPtr<vendle::IXMLDOMDocument> Pass1Test::LoadFile(const std::filesystem::path& path) {
  ComPtr<vendle::IXMLDOMDocument> document;
  EXPECT_EQ(platform::com::CreateByProgId(u"Vendle.XMLDOMDocument", document), platform::com::S_OK);
  if (!document) return document;
  platform::com::VARIANT_BOOL loaded = 0;
  EXPECT_EQ(document->load(Bstr(platform::com::ToUtf16(path.string())).Get(), &loaded), platform::com::S_OK);
  EXPECT_NE(loaded, 0) << path;
  return document;
}

std::string Pass1Test::Traced(const std::function<void()>& run) {
  const std::string path = scratch_.path("trace.pmt");
  palmund::OpenTrace(platform::com::ToUtf16(path));
  run();
  // Closed before reading, so that the file is complete.
  palmund::CloseTrace();
  return xmi_test::readFile(path);
}

std::vector<std::u16string> Pass1Test::BoxTexts() {
  std::vector<std::u16string> texts;
  for (const auto& event : platform::win::ui::Recorder::Events()) {
    if (event.kind == platform::win::ui::EventKind::Box) texts.push_back(event.text);
  }
  return texts;
}

}  // namespace palmund_test
