// The frame of the UML 1.1 XMI file (declaration, DOCTYPE with the extension's declarations,
// header, content, extension block) and the writers of the diagram extension.
#pragma once

#include <lissow/interfaces.hpp>
#include <sarnec/interfaces.hpp>

#include <cstdint>
#include <string_view>

namespace dovrett {

struct ModuleData;

// Writes the whole file through the open XMI stream: the run's umlModel as the content,
// yelNamespace as the extension block; releases umlNamespace and yelNamespace.
void WriteXmiDocument(ModuleData& data, std::u16string_view exporter, std::u16string_view exporterVersion, bool unicode,
                      bool nt);
void WriteXmiHeader(ModuleData& data, bool unicode, bool nt);

void OutputExtensionDtd();
void OutputExtensions(sarnec::_YelNamespace* root, std::u16string_view extender, std::int16_t indent);
void OutputDiagram(sarnec::_YelDiagram* diagram, std::int16_t indent);
void OutputPresentation(lissow::IUMLPresentation* presentation, std::int16_t indent);

}  // namespace dovrett
