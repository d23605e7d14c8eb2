/*
 * Writes devices and processors as UML nodes into the model and the processes of each processor as
 * nodes inside the processor's own node. CreateNode handles both kinds, steered by a NodeKind
 * constant, and uses the global symbol table to see whether an item was met before. Connections
 * become comments that merely name the other end, so the connected node need not exist yet and the
 * order of the two main loops does not matter to them.
 */
#include "rose_export/model/deployment_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

const Procedure kProcedure{kGenerateFailed, u"CreateDeploymentObjects"};

// What tells a device from a processor.
struct NodeKind {
  std::u16string_view word;  // kDeploymentItemDuplicated's %1 and the stereotype
  const com::IID* iid;
  com::DISPID characteristics;
  com::DISPID devices;     // connected devices
  com::DISPID processors;  // connected processors
};

// Devices and processors are separate Rose types with their own property ids, so a new property
// that both share needs a field in NodeKind and a value in both constants.
constexpr NodeKind kDevice{u"Device", &com::IID_Device, Device::Characteristics, Device::Devices, Device::Processors};
constexpr NodeKind kProcessor{u"Processor", &com::IID_Processor, Processor::Characteristics, Processor::Devices,
                              Processor::Processors};

// Name and unique id are joined without a separator: "Srv" with id "12" gives "Srv12". Items of
// the same name therefore stay apart as long as their ids differ.
std::u16string NodeKey(Disp* item) { return ra::Text(item, Item::Name) + ra::Text(item, Item::UniqueId); }

// A node with name, id, documentation and properties, in `owner`, with the stereotype entered
// for its id and referenced.
com::ComPtr<lissow::IUMLNode> NewNode(Disp* item, const std::u16string& id, Uml* owner, std::u16string_view stereotype,
                                      com::DISPID characteristics) {
  com::ComPtr<lissow::IUMLNode> node;
  Guarded(kProcedure, [&] { node = NewUml<lissow::IUMLNode>(lissow::CLSID_UMLNode); });
  Uml* const n = node.Get();
  Guarded(kProcedure, [&] { SetName(n, ra::Text(item, Item::Name)); });
  Guarded(kProcedure, [&] { SetXid(n, id); });
  Guarded(kProcedure, [&] { AddDocumentation(n, DocumentationOf(item)); });
  Guarded(kProcedure, [&] { AddRoseProperties(item, n); });
  // Zero means the item has no such property, which is what the processes pass.
  if (characteristics != 0) {
    Guarded(kProcedure, [&] {
      const std::u16string text = ra::Text(item, characteristics);
      if (!text.empty()) AddTaggedValue(n, u"RationalRose:characteristics", text);
    });
  }
  Guarded(kProcedure, [&] { AddOwned(owner, n); });
  // The stereotype is the caller's fixed word, not one read from Rose, so it is entered in the
  // tables here before the node refers to it.
  Guarded(kProcedure, [&] {
    Tables().EnterStereotype(stereotype, u"Node", id);
    AddStereotypeRef(n, stereotype, u"Node");
  });
  return node;
}

// Each connected item yields one comment inside the node, such as "Connected to device: Printer".
// The comments have no symbol and take a new id each.
void AddConnections(Disp* item, Uml* node, com::DISPID connected, const com::IID& kind, std::u16string_view text) {
  ForEach(kProcedure, item, connected, kind, [&](Disp* other) {
    Guarded(kProcedure, [&] {
      const auto comment = NewUml<lissow::IUMLComment>(lissow::CLSID_UMLComment);
      SetName(comment.Get(), std::u16string(text) + ra::Text(other, Item::Name));
      SetXid(comment.Get(), Tables().NewId());
      AddOwned(node, comment.Get());
    });
  });
}

// A device or processor; a second one with the same key reuses the first's node (kDeploymentItemDuplicated).
com::ComPtr<lissow::IUMLModelElement> CreateNode(Disp* item, Uml* model, const NodeKind& kind) {
  std::u16string key;
  std::u16string kindText;
  std::int32_t index = kNotFound;
  // If one of these reads fails, the index stays at kNotFound and the item is handled as new.
  Guarded(kProcedure, [&] {
    key = NodeKey(item);
    kindText = ra::Text(item, Item::KindText);
    index = Tables().FindGlobalSymbol(key, kindText);
  });
  com::ComPtr<lissow::IUMLModelElement> node;
  if (index != kNotFound) {
    Guarded(kProcedure, [&] {
      ReportError(kDeploymentItemDuplicated, kExportTitle, std::u16string(kind.word), ra::Text(item, Item::Name));
    });
    // The connections of the repeated item are still written below, into the node found here.
    Guarded(kProcedure, [&] { node = FindById(Tables().Global(index).Id); });
  } else {
    std::u16string id;
    // Entered under the same key and kind text as the search above, which is how a later item with
    // that pair is recognised.
    Guarded(kProcedure, [&] { id = GlobalId(Tables().EnterGlobalSymbol(key, key, kindText)); });
    const auto made = NewNode(item, id, model, kind.word, kind.characteristics);
    if (made) Guarded(kProcedure, [&] { node = Face<lissow::IUMLModelElement>(made); });
  }
  AddConnections(item, node.Get(), kind.devices, com::IID_Device, u"Connected to device: ");
  AddConnections(item, node.Get(), kind.processors, com::IID_Processor, u"Connected to processor: ");
  return node;
}

}  // namespace

void CreateDeploymentObjects(Disp* roseModel, Uml* model) {
  com::ComPtr<Disp> view;
  Guarded(kProcedure, [&] { view = ra::Object(roseModel, Model::DeploymentDiagram, com::IID_DeploymentDiagram); });
  // Without a deployment diagram nothing is written.
  if (!view) return;
  ForEach(kProcedure, view.Get(), DeploymentDiagram::Devices, com::IID_Device,
          [&](Disp* device) { CreateNode(device, model, kDevice); });
  ForEach(kProcedure, view.Get(), DeploymentDiagram::Processors, com::IID_Processor, [&](Disp* processor) {
    // The returned node becomes the owner of the processes, whether it was made now or found as a
    // duplicate.
    const auto node = CreateNode(processor, model, kProcessor);
    ForEach(kProcedure, processor, Processor::Processes, com::IID_Process, [&](Disp* process) {
      std::u16string id;
      Guarded(kProcedure, [&] {
        const std::u16string key = NodeKey(process);
        // Processes are entered directly, without the search and duplicate report that CreateNode
        // makes.
        id = GlobalId(Tables().EnterGlobalSymbol(key, key, ra::Text(process, Item::KindText)));
      });
      NewNode(process, id, node.Get(), u"process", 0);
    });
  });
}

}  // namespace dovrett
