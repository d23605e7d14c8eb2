// Documents loaded by the registered DOM server, runs of the import's procedures with their trace
// file and boxes captured, and a fixture that leaves no object of a case to the next.
#pragma once

#include "../support/scratch.hpp"
#include "rose_import/support/import_state.hpp"

#include <platform/com/ptr.hpp>
#include <vendle/xmldom.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace palmund_test {

using platform::com::ComPtr;

class Pass1Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The document the DOM server loaded from the text, or from the file.
  ComPtr<vendle::IXMLDOMDocument> Load(const std::string& xml);
  static ComPtr<vendle::IXMLDOMDocument> LoadFile(const std::filesystem::path& path);
  // Runs the procedure with the trace file open and gives the trace file's bytes.
  std::string Traced(const std::function<void()>& run);
  // The texts of the boxes shown since the case began.
  static std::vector<std::u16string> BoxTexts();

  xmi_test::ScratchDir scratch_;

 private:
  int documents_ = 0;
};

}  // namespace palmund_test
