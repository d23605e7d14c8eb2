// Whole exports of stand-in models into a scratch folder, read back as the facts of the XMI.
#pragma once

#include "dovrett_support.hpp"
#include "rose_export/controller/export_entry.hpp"
#include "uml_fixture.hpp"
#include "xmi_facts.hpp"

#include <platform/rose/fixture.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dovrett_test {

class WholeExportTest : public ModuleTest {
 protected:
  // Exports the model as m.xml; the document read back, checked to be well-formed with every id
  // defined once and every presentation's element in it. The trace goes to trace_.
  XmiFacts Export(platform::rose::Fixture& f) {
    const auto xml = dir_ / "m.xml";
    EXPECT_EQ(dovrett::ExportXML(f.modelObject(), platform::com::ToUtf16(xml.string()), 0), 0);
    trace_ = Utf8(FromUnicode(ReadBytes(dir_ / "m.dvt")));
    XmiFacts facts = ReadXmiFacts(ReadBytes(xml));
    EXPECT_EQ(facts.parseErrors, "");
    EXPECT_EQ(facts.duplicateIds, std::vector<std::string>{});
    EXPECT_EQ(facts.unresolved, std::vector<std::string>{});
    return facts;
  }

  // The boxes shown, less the closing "see the log" box.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> boxes = Messages();
    if (!boxes.empty() && boxes.back().starts_with("There are errors or warnings")) boxes.pop_back();
    return boxes;
  }

  static std::size_t Occurrences(std::string_view in, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = in.find(text); at != std::string_view::npos; at = in.find(text, at + 1)) ++count;
    return count;
  }

  ScratchFolder scratch_{"dovrett_export_"};
  const std::filesystem::path& dir_ = scratch_.path();
  std::string trace_;
};

}  // namespace dovrett_test
