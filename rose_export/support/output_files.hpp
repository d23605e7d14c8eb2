// The export's two output files, the XMI file (base path + "xml") and the trace file (base
// path + "dvt"), and the writers of XMI lines. The XMI file is written under a temporary name
// and moved over the target only when it is complete, so a failed export leaves an earlier
// file as it was. Tests can record the XMI text instead of (or besides) a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dovrett {

// True when both files are open (or the base path is empty). A file that cannot be created is
// reported as kFileOpenFailed and nothing stays open.
bool OpenOutputFiles(std::u16string_view basePath, bool unicode);
// Closes both files and moves the XMI file into place; false (after kFileOpenFailed) when a file
// could not be written completely.
bool CloseOutputFiles();

// Indentation is a count of blanks; below 1 writes none. Without an open stream both throw.
void WriteXmlLine(std::u16string_view text, std::int16_t indent);
void WriteXmlText(std::u16string_view text, std::int16_t indent);

// The tags of an element: "<element attributes>", "</element>" and the empty "<element attributes/>".
std::u16string StartTag(std::u16string_view element, std::u16string_view attributes = {});
std::u16string EndTag(std::u16string_view element);
std::u16string EmptyTag(std::u16string_view element, std::u16string_view attributes);

// The start line, the body and the end line; the end line is written also when the body fails,
// so no element is left open.
template <class Body>
void WriteEnclosed(std::u16string_view startLine, std::u16string_view endLine, std::int16_t indent, Body&& body) {
  WriteXmlLine(startLine, indent);
  try {
    body();
  } catch (...) {
    WriteXmlLine(endLine, indent);
    throw;
  }
  WriteXmlLine(endLine, indent);
}

// The element's start and end tags, each on a line of its own, around the body.
template <class Body>
void WriteElementLines(std::u16string_view element, std::int16_t indent, Body&& body) {
  WriteEnclosed(StartTag(element), EndTag(element), indent, std::forward<Body>(body));
}

void RecordXml();
std::u16string TakeXml();  // the recorded text, lines ended by LF; recording goes on

}  // namespace dovrett
