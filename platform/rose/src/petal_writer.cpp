#include <platform/rose/petal_file.hpp>

#include "petal_maps.hpp"
#include "tool_defaults.hpp"

#include <platform/rose/operations.hpp>
#include <platform/rose/petal/char_set.hpp>
#include <platform/rose/petal/compare.hpp>
#include <platform/rose/petal/writer.hpp>
#include <platform/rose/text_file.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace platform::rose {
namespace {

using namespace petal_map;
using enum Kind;
using PKind = pt::Node::Kind;

// ---- Character sets ----

// Names the one character set that every file is written in.
constexpr std::string_view kCharSetSetting = "XMI_ROSE_CHARSET";

// Which East Asian scripts the texts of a tree hold beyond the ideographs they share.
struct Scripts {
  bool kana = false;
  bool hangul = false;
};

void FindScripts(std::string_view text, Scripts& scripts) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if ((lead & 0xF0) != 0xE0 || at + 2 >= text.size()) continue;  // both scripts take three bytes
    const std::uint32_t code = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6 |
                               (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
    scripts.kana = scripts.kana || (code >= 0x3040 && code <= 0x30FF);
    scripts.hangul = scripts.hangul || (code >= 0xAC00 && code <= 0xD7AF) || (code >= 0x3130 && code <= 0x318F);
  }
}

void FindScripts(const pt::Node& node, Scripts& scripts) {
  FindScripts(node.text, scripts);
  for (const std::string& name : node.names) FindScripts(name, scripts);
  for (const pt::Attribute& attribute : node.attributes) FindScripts(attribute.value, scripts);
  for (const pt::Node& item : node.items) FindScripts(item, scripts);
}

// Windows character-set numbers of the East Asian sets.
constexpr int kJapanese = 128;
constexpr int kKorean = 129;
constexpr int kSimplifiedChinese = 134;
constexpr int kTraditionalChinese = 136;

// The multi-byte sets in the order the texts' script asks for: Japanese for kana, Korean for
// hangul, else Chinese, simplified before traditional.
std::vector<int> EastAsianSets(const pt::Document& document) {
  Scripts scripts;
  for (const pt::Node& object : document.objects) FindScripts(object, scripts);
  if (scripts.kana) return {kJapanese, kSimplifiedChinese, kTraditionalChinese, kKorean};
  if (scripts.hangul) return {kKorean, kSimplifiedChinese, kTraditionalChinese, kJapanese};
  return {kSimplifiedChinese, kTraditionalChinese, kJapanese, kKorean};
}

// The character sets a file may be written in, the preferred first: the setting's alone, or the
// one the file was loaded with, the single-byte sets, the East Asian ones for the texts' script,
// then the rest of the modelling tool's table.
std::vector<int> CharSetCandidates(const pt::Document& document) {
  const int loaded = document.charSet;
  const char* setting = std::getenv(std::string(kCharSetSetting).c_str());
  if (setting && *setting) {
    const std::string_view text(setting);
    int set = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), set);
    if (error != std::errc() || end != text.data() + text.size() || !pt::CodePageOf(set))
      throw ModelError(std::string(kCharSetSetting) + " names no known character set: " + std::string(text));
    return {set};
  }
  // Single-byte sets before the multi-byte East Asian ones: a text that one of them holds is
  // written in its script's own set.
  constexpr std::array<int, 9> kPreferred = {0, 238, 204, 161, 162, 177, 178, 186, 222};
  std::vector<int> sets = {loaded};
  const auto add = [&](int set) {
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  };
  for (const int set : kPreferred) add(set);
  for (const int set : EastAsianSets(document)) add(set);
  for (const int set : pt::KnownCharSets()) add(set);
  return sets;
}

// "U+4E2D "中" in Class "Logical View::P::中"": the character and the innermost object around it,
// with the names of the items it is in.
std::string DescribeUnheld(const pt::Unheld& unheld) {
  std::uint32_t code = static_cast<unsigned char>(unheld.character.front());
  if (unheld.character.size() > 1) {
    code &= 0xFFu >> (unheld.character.size() + 1);
    for (std::size_t i = 1; i < unheld.character.size(); ++i)
      code = (code << 6) | (static_cast<unsigned char>(unheld.character[i]) & 0x3F);
  }
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  std::string text = std::string(number) + " \"" + unheld.character + "\"";
  if (unheld.objects.empty()) return text + " in the file's header";
  std::string names;
  for (const pt::Node* object : unheld.objects) {
    if (object->names.empty() || object->type == "Petal" || object->type == "Design" || IsViewType(object->type))
      continue;
    if (!names.empty()) names += "::";
    names += object->names.front();
  }
  return text + " in " + unheld.objects.back()->type + " \"" + names + "\"";
}

// Gives the document a character set that holds every text of it, or raises a ModelError that
// names the first character that no set holds with the texts before it.
void ChooseWholly(pt::Document& document) {
  const std::vector<int> candidates = CharSetCandidates(document);
  if (const std::optional<pt::Unheld> unheld = pt::ChooseCharSet(document, candidates)) {
    if (candidates.size() == 1)
      throw ModelError("character set " + std::to_string(candidates.front()) + " of " + std::string(kCharSetSetting) +
                       " does not hold " + DescribeUnheld(*unheld));
    throw ModelError("no one character set holds every text of the model: " + DescribeUnheld(*unheld));
  }
  if (!pt::WithinDepthLimit(document))
    throw ModelError("the model nests deeper than the " + std::to_string(pt::kMaxDepth) +
                     " levels of parentheses that a petal file may hold: not saved");
}

std::string WriteWholly(pt::Document& document) {
  ChooseWholly(document);
  return pt::Write(document);
}

// Rose names the model's character set in the fonts of a model whose texts need one.
void FontsTakeCharSet(pt::Node& node, int charSet) {
  if (node.kind == PKind::Object && node.type == "Font" && !node.Find("charSet")) {
    const auto face = std::find_if(node.attributes.begin(), node.attributes.end(),
                                   [](const pt::Attribute& attribute) { return attribute.name == "face"; });
    pt::Node number;
    number.kind = PKind::Number;
    number.text = std::to_string(charSet);
    node.attributes.insert(face == node.attributes.end() ? face : face + 1, {"charSet", std::move(number)});
    return;
  }
  for (pt::Attribute& attribute : node.attributes) FontsTakeCharSet(attribute.value, charSet);
  for (pt::Node& item : node.items) FontsTakeCharSet(item, charSet);
}

// ---- Petal values ----

// The types a property is defined with that take a value of their own form.
constexpr std::string_view kBooleanType = "Boolean";
constexpr std::string_view kIntegerType = "Integer";
constexpr std::string_view kTextType = "Text";

pt::Node Str(std::string text) {
  pt::Node node;
  node.kind = text.find('\n') == std::string::npos ? PKind::String : PKind::Text;
  node.text = std::move(text);
  return node;
}

pt::Node Word(bool value) {
  pt::Node node;
  node.kind = PKind::Word;
  node.text = value ? "TRUE" : "FALSE";
  return node;
}

// A property's value as Rose writes it: a nested set as the list it is, any other text as a text.
pt::Node Num(std::int64_t value) {
  pt::Node node;
  node.kind = PKind::Number;
  node.text = std::to_string(value);
  return node;
}

pt::Node NewObject(std::string type, std::vector<std::string> names = {}) {
  pt::Node node;
  node.kind = PKind::Object;
  node.type = std::move(type);
  node.names = std::move(names);
  return node;
}

pt::Node List(std::string type) {
  pt::Node node;
  node.kind = PKind::List;
  node.type = std::move(type);
  return node;
}

pt::Node ViewRef(std::string id) {
  pt::Node node;
  node.kind = PKind::Reference;
  node.text = std::move(id);
  return node;
}

pt::Node Point(std::int32_t x, std::int32_t y) {
  pt::Node node;
  node.kind = PKind::Tuple;
  node.commas = true;
  node.items = {Num(x), Num(y)};
  return node;
}

// Rose quotes no text that holds a line break, a tab or a double quote: it writes it as | lines.
bool WrittenAsLines(std::string_view text) { return text.find_first_of("\n\t\"") != std::string_view::npos; }

pt::Node Value(std::string type, std::string text) {
  pt::Node node;
  node.kind = PKind::Value;
  node.type = std::move(type);
  if (WrittenAsLines(text)) {
    pt::Node lines;
    lines.kind = PKind::Text;
    lines.text = std::move(text);
    node.items.push_back(std::move(lines));
  } else {
    node.items.push_back(Str(std::move(text)));
  }
  return node;
}

// A property's value that would be written as | lines is a text, whatever the property's type.
pt::Node PropertyValue(const std::string& text) {
  if (std::optional<pt::Node> set = NestedSetOf(text)) return std::move(*set);
  return WrittenAsLines(text) ? Value("Text", text) : Str(text);
}

void SetAttribute(pt::Node& object, std::string_view name, pt::Node value) {
  for (pt::Attribute& attribute : object.attributes)
    if (attribute.name == name) {
      attribute.value = std::move(value);
      return;
    }
  object.attributes.push_back({std::string(name), std::move(value)});
}

// Rose writes the label after the quid.
void SetLabel(pt::Node& object, std::string name) {
  for (pt::Attribute& attribute : object.attributes)
    if (attribute.name == "label") {
      attribute.value = Str(std::move(name));
      return;
    }
  const auto quid = std::find_if(object.attributes.begin(), object.attributes.end(),
                                 [](const pt::Attribute& attribute) { return attribute.name == "quid"; });
  object.attributes.insert(quid == object.attributes.end() ? object.attributes.begin() : quid + 1,
                           {"label", Str(std::move(name))});
}

void RemoveAttribute(pt::Node& object, std::string_view name) {
  std::erase_if(object.attributes, [name](const pt::Attribute& attribute) { return attribute.name == name; });
}

pt::Node* FindMutable(pt::Node& object, std::string_view name) {
  for (pt::Attribute& attribute : object.attributes)
    if (attribute.name == name) return &attribute.value;
  return nullptr;
}

std::string_view ViewTypeOf(Kind itemKind) {
  switch (itemKind) {
    case Class: return "ClassView";
    case UseCase: return "UseCaseView";
    case Category: return "CategoryView";
    case Module: return "ModView";
    case Subsystem: return "SubSysView";
    case Processor: return "ProcessorView";
    case Device: return "DeviceView";
    case State: return "StateView";
    case Activity: return "ActivityStateView";
    case Decision: return "DecisionView";
    case SyncItem: return "SynchronizationView";
    case SwimLane: return "Swimlane";
    case Transition: return "TransView";
    case InheritRelation: return "InheritView";
    case RealizeRelation: return "RealizeView";
    case ClassDependency: return "UsesView";
    case DependencyRelation: return "DependencyView";
    case InstantiateRelation: return "InstantiateView";
    case CategoryDependency: return "ImportView";
    case ModuleVisibilityRelationship: return "ModVisView";
    case ConnectionRelation: return "ConnectionView";
    case Association: return "AssociationViewNew";
    case Role: return "RoleView";
    case Object: return "ObjectView";
    case Link: return "LinkView";
    case Message: return "MessView";
    default: return "ItemView";
  }
}

class Emitter {
 public:
  explicit Emitter(const Arena& arena)
      : arena_(arena), origin_(arena.petalOrigin()), defaults_(arena.toolDefaults()) {
    if (origin_) nextViewId_ = origin_->nextViewId;
  }

  std::vector<PetalFile> Run() {
    std::vector<PetalFile> files;
    const Node& model = *arena_.model();
    if (origin_) {
      units_.resize(origin_->files.size());
      pt::Document document = origin_->files.front().document;
      if (const std::size_t i = DesignIndex(document); i < document.objects.size())
        document.objects[i] = EmitDesign(model, &origin_->files.front().document.objects[i]);
      files.push_back({origin_->files.front().path.string(), WriteWholly(document)});
      for (std::size_t i = 1; i < origin_->files.size(); ++i) {
        pt::Document unit = origin_->files[i].document;
        if (units_[i] && !unit.objects.empty()) unit.objects.front() = *units_[i];
        std::string text = WriteWholly(unit);
        const bool changed = !pt::Compare(origin_->files[i].document, unit).empty();
        files.push_back({origin_->files[i].path.string(), std::move(text), changed});
      }
      return files;
    }
    pt::Document document;
    document.header = NewObject("Petal");
    document.header.attributes = {{"version", Num(50)},
                                  {"_written", Str("Rose " + arena_.version())},
                                  {"charSet", Num(0)}};
    document.version = 50;
    document.crlf = true;
    document.objects.push_back(EmitDesign(model, nullptr));
    ChooseWholly(document);
    if (document.charSet != 0)
      for (pt::Node& object : document.objects) FontsTakeCharSet(object, document.charSet);
    files.push_back({{}, pt::Write(document)});
    return files;
  }

 private:
  const PetalOrigin::Kept* KeptOf(const Node& node) const {
    if (!origin_) return nullptr;
    return KeptIn(*origin_, node);
  }

  pt::Node EmitDesign(const Node& model, const pt::Node* original) {
    pt::Node design = original ? *original : NewObject("Design", {"Logical View"});
    if (!original) design.attributes = {{"is_unit", Word(true)}, {"is_loaded", Word(true)}};
    auto root = [&](std::string_view attribute, const Node* node) {
      if (!node) return;
      if (!FindMutable(design, attribute) && !KeptOf(*node) && node->children().empty() && original) return;
      pt::Node root = Emit(*node);
      // Rose's root categories are global.
      if (node->kind() == Category && !KeptOf(*node) && !root.Find("global")) SetAttribute(root, "global", Word(true));
      SetAttribute(design, attribute, std::move(root));
    };
    const Node* logical = nullptr;
    const Node* useCases = nullptr;
    const Node* components = nullptr;
    for (const Node* child : model.children()) {
      if (child->kind() == Category && !logical && child->name() == "Logical View") logical = child;
      if (child->kind() == Category && !useCases && child->name() == "Use Case View") useCases = child;
      if (child->kind() == Subsystem && !components) components = child;
    }
    root("root_usecase_package", useCases);
    root("root_category", logical);
    root("root_subsystem", components);
    pt::Node* processes = FindMutable(design, "process_structure");
    if (!processes) {
      SetAttribute(design, "process_structure", NewObject("Processes"));
      processes = FindMutable(design, "process_structure");
    }
    EmitList(model, *processes, original ? original->Find("process_structure") : nullptr,
             {"ProcsNDevs", "", {Processor, Device, DeploymentDiagram}});
    if (!original) {
      SetAttribute(design, "properties", NewObject("Properties"));
      EmitDefinitions(model, *FindMutable(design, "properties"));
    }
    return design;
  }

  // Property definitions of a model no file gave: the tools' default sets it was given as they
  // read, then a default set for each definition made since.
  void EmitDefinitions(const Node& model, pt::Node& properties) {
    const pt::Node* given = defaults_ ? defaults_->properties.Find("attributes") : nullptr;
    pt::Node sets = given ? *given : List(std::string(kPropertySet));
    for (const Node* holder : model.childrenOf(DefaultProperties))
      for (const Node* definition : holder->childrenOf(PropertyDefinition)) {
        if (DefaultEntryOf(*definition)) continue;
        pt::Node attribute = NewObject("Attribute");
        attribute.attributes = {{"tool", Str(definition->text("tool"))},
                                {"name", Str(std::string(kDefaultSet) + definition->text("class"))},
                                {"value", List(std::string(kPropertySet))}};
        pt::Node entry = NewObject("Attribute");
        entry.attributes = {{"tool", Str(definition->text("tool"))},
                            {"name", Str(definition->text("name"))},
                            {"value", ValueOfDefinedForm(*definition, definition->text("value"))}};
        if (!definition->text("set").empty()) entry.attributes.push_back({"set", Str(definition->text("set"))});
        if (!definition->text("type").empty()) entry.attributes.push_back({"type", Str(definition->text("type"))});
        attribute.attributes.back().value.items.push_back(std::move(entry));
        sets.items.push_back(std::move(attribute));
      }
    if (!sets.items.empty()) properties.attributes.push_back({"attributes", std::move(sets)});
  }

  pt::Node Emit(const Node& node) {
    if (IsView(node.kind())) return EmitView(node);
    const PetalOrigin::Kept* kept = KeptOf(node);
    const KindMap* kindMap = KindMapOf(node.kind());
    if (!kindMap) return kept ? *kept->object : NewObject(std::string(KindText(node.kind())), {node.name()});
    // A loaded unit: its content goes to its own file, the stub stays.
    const pt::Node* source = kept ? kept->object : nullptr;
    std::size_t unit = 0;
    if (kept && origin_) {
      const auto found = origin_->unitOf.find(kept->object);
      if (found != origin_->unitOf.end()) {
        unit = found->second;
        source = &origin_->files[unit].document.objects.front();
      }
    }
    pt::Node object = source ? *source : Fresh(node, *kindMap);
    if (node.kind() == Class) {
      const std::string_view type = PetalOf(kClassTypes, node.text("classKind"));
      if (!kept || kept->field(*FieldIndex(Class, "classKind")) != node.field("classKind")) object.type = type;
    }
    if (kept && kept->name() != node.name()) {
      if (NamedByLabel(node.kind()) && object.names.empty()) {
        if (node.name().empty() && node.kind() != Transition)
          RemoveAttribute(object, "label");
        else
          SetLabel(object, node.name());
      } else if (object.names.empty()) {
        object.names.push_back(node.name());
      } else {
        object.names.front() = node.name().empty() ? "$UNNAMED$" + std::to_string(unnamed_++) : node.name();
      }
      if (node.kind() == Role && !node.name().empty()) SetLabel(object, node.name());
    }
    if (node.kind() == Module && kept && object.names.size() == 3) {
      object.names[1] = node.text("moduleType");
      object.names[2] = node.text("part");
    }
    if (HasUid(node.kind()) && !node.uid().empty() && (!kept || kept->uid() != node.uid())) SetQuid(object, node.uid());
    for (const AttributeMap& map : kindMap->attributes) WriteAttribute(node, kept, map, object);
    for (const SlotMap& slot : kindMap->slots) EmitSlot(node, slot, object, source);
    std::vector<pt::Node> mechanisms;
    for (const Node* diagram : node.childrenOf(ScenarioDiagram))
      if (std::optional<pt::Node> mechanism = EmitMechanism(*diagram)) mechanisms.push_back(std::move(*mechanism));
    for (const ListMap& list : kindMap->lists) EmitList(node, object, source, list);
    if (node.kind() == Transition) EmitActionSlots(node, object, source);
    PlaceMechanisms(object, std::move(mechanisms));
    if (node.kind() == Message) EmitDirection(node, kept, object);
    if (node.kind() == Object && !kept) LayOutNewObject(object);
    if (node.kind() == Message && !kept) LayOutNewMessage(node, object);
    // Rose names a diagram's mechanism first.
    if (node.kind() == ScenarioDiagram && !kept)
      if (const auto id = mechanismId_.find(&node); id != mechanismId_.end())
        object.attributes.insert(object.attributes.begin(), {"mechanism_ref", ViewRef(id->second)});
    if (node.kind() == Transition) {
      EmitGuard(node, kept, object);
      if (!kept && node.parent()) {
        object.attributes.push_back({"client", Str(node.parent()->qualifiedName())});
        object.attributes.push_back({"client_quidu", Str(node.parent()->uid())});
      }
    }
    if (node.kind() == StateDiagram && (!kept || kept->field(*FieldIndex(StateDiagram, "activity")) != node.field("activity")))
      object.type = node.flag("activity") ? "ActivityDiagram" : "State_Diagram";
    if (node.kind() == ScenarioDiagram && (!kept || kept->field(*FieldIndex(ScenarioDiagram, "type")) != node.field("type")))
      object.type = node.number("type") == 2 ? "ObjectDiagram" : "InteractionDiagram";
    if (unit) {
      units_[unit] = std::move(object);
      return *kept->object;
    }
    return object;
  }

  // A loaded mechanism is written once, by the first of the diagrams that share it.
  std::optional<pt::Node> EmitMechanism(const Node& diagram) {
    const pt::Node* original = MechanismOf(diagram);
    if (original && !emittedMechanisms_.insert(original).second) return std::nullopt;
    pt::Node mechanism = original ? *original : NewObject("Mechanism");
    if (!original) {
      mechanism.viewId = NewViewId();
      mechanismId_[&diagram] = mechanism.viewId;
    }
    EmitList(diagram, mechanism, original, {"logical_models", "unit_reference_list", {Object}});
    return mechanism;
  }

  // Each mechanism replaces the one it came from, or joins the owner's logical models.
  static void PlaceMechanisms(pt::Node& object, std::vector<pt::Node> mechanisms) {
    if (mechanisms.empty()) return;
    pt::Node* models = FindMutable(object, "logical_models");
    if (!models) {
      SetAttribute(object, "logical_models", List("unit_reference_list"));
      models = FindMutable(object, "logical_models");
    }
    for (pt::Node& mechanism : mechanisms) {
      auto same = std::find_if(models->items.begin(), models->items.end(), [&](const pt::Node& item) {
        return item.type == "Mechanism" && item.viewId == mechanism.viewId;
      });
      if (same != models->items.end())
        *same = std::move(mechanism);
      else
        models->items.push_back(std::move(mechanism));
    }
  }

  void EmitDirection(const Node& message, const PetalOrigin::Kept* kept, pt::Node& object) {
    auto changed = [&](std::string_view field) {
      return !kept || kept->field(*FieldIndex(Message, field)) != message.field(field);
    };
    if (changed("sender") || changed("receiver")) {
      const Node* link = LinkOf(message);
      const Node* holder = link ? link->ref("first").target : HolderOf(IndexOf(*message.parent()), message);
      const bool forward = !holder || holder == message.ref("sender").target;
      SetAttribute(object, "dir", Str(forward ? "FromClientToSupplier" : "ToClientFromSupplier"));
    }
    if (changed("sequence")) {
      SetAttribute(object, "sequence", Str(std::to_string(message.number("sequence"))));
      SetAttribute(object, "ordinal", Num(std::int64_t{message.number("sequence")} - 1));
    }
  }

  // The attributes in this order; others follow as they were.
  static void Order(pt::Node& object, std::span<const std::string_view> order) {
    const auto rank = [&](const pt::Attribute& attribute) {
      return std::find(order.begin(), order.end(), attribute.name) - order.begin();
    };
    std::stable_sort(object.attributes.begin(), object.attributes.end(),
                     [&](const pt::Attribute& a, const pt::Attribute& b) { return rank(a) < rank(b); });
  }

  static void SetDefault(pt::Node& object, std::string_view attribute, pt::Node value) {
    if (!object.Find(attribute)) object.attributes.push_back({std::string(attribute), std::move(value)});
  }

  // Rose writes each of these attributes of an interaction's object, in this order.
  static void LayOutNewObject(pt::Node& object) {
    static constexpr std::array<std::string_view, 7> kOrder = {"quid",        "collaborators", "class", "quidu",
                                                               "persistence", "creationObj",   "multi"};
    SetDefault(object, "persistence", Str(std::string(PetalOf(kObjectPersistence, "0"))));
    SetDefault(object, "creationObj", Word(false));
    SetDefault(object, "multi", Word(false));
    Order(object, kOrder);
  }

  // Rose names a message's operation by its quidu alone, all zeros for none.
  static void LayOutNewMessage(const Node& message, pt::Node& object) {
    static constexpr std::array<std::string_view, 8> kOrder = {"quid",     "frequency", "synchronization", "dir",
                                                               "sequence", "ordinal",   "quidu",           "creation"};
    if (message.ref("operation").target) RemoveAttribute(object, "operation");
    SetDefault(object, "quidu", Str(std::string(kNoOperation)));
    SetDefault(object, "frequency", Str("Aperiodic"));
    SetDefault(object, "synchronization", Str(std::string(PetalOf(kSynchronization, "0"))));
    SetDefault(object, "creation", Word(false));
    Order(object, kOrder);
  }

  static void SetQuid(pt::Node& object, const std::string& uid) {
    if (pt::Node* quid = FindMutable(object, "quid")) {
      quid->text = uid;
      return;
    }
    object.attributes.insert(object.attributes.begin(), {"quid", Str(uid)});
  }

  pt::Node Fresh(const Node& node, const KindMap& kindMap) {
    std::string type(kindMap.types.front());
    if (IsDiagram(node.kind())) {
      pt::Node diagram = NewObject(type, {node.name()});
      if (node.kind() == ClassDiagram && IsUseCaseDiagram(node)) diagram.type = "UseCaseDiagram";
      diagram.attributes = {{"quid", Str(node.uid())}, {"title", Str(node.name())}, {"zoom", Num(100)},
                            {"max_height", Num(28350)}, {"max_width", Num(21600)}, {"origin_x", Num(0)},
                            {"origin_y", Num(0)}};
      return diagram;
    }
    if (node.kind() == PropertyOverride) return NewObject(type);
    std::vector<std::string> names = {node.name().empty() ? UnnamedName(node) : node.name()};
    if (node.kind() == Module) names = {node.name(), node.text("moduleType"), node.text("part")};
    // Rose writes an unnamed link without a name.
    if (InGroup(node.kind(), AnyRelation) || node.kind() == Transition || (node.kind() == Link && node.name().empty()))
      names.clear();
    if (node.kind() == Event && node.name().empty()) names = {""};
    pt::Node object = NewObject(type, std::move(names));
    if ((node.kind() == Role || NamedByLabel(node.kind())) && !node.name().empty()) SetLabel(object, node.name());
    return object;
  }

  // A class diagram that shows a use case is a use-case diagram, and so is one of the use-case
  // view that shows no class but actors.
  static bool IsUseCaseDiagram(const Node& diagram) {
    bool showsClass = false;
    for (const Node* view : diagram.children()) {
      const Node* item = IsView(view->kind()) ? view->ref("item").target : nullptr;
      if (item && item->kind() == UseCase) return true;
      if (item && item->kind() == Class && !IsActor(*item)) showsClass = true;
    }
    return !showsClass && diagram.ancestor(Category) && InUseCaseView(diagram);
  }

  static bool InUseCaseView(const Node& node) {
    for (const Node* at = &node; at; at = at->parent())
      if (at->kind() == Category && at->parent() && at->parent()->kind() == Model) return at->name() == "Use Case View";
    return false;
  }

  // A literal's name or a number given to a property that takes an enumeration of the file is
  // written as Rose writes it, ("Set" N).
  pt::Node OverrideValue(const Node& entry, const PetalOrigin::Kept* kept, const std::string& text) const {
    if (!entry.parent()) return PropertyValue(text);
    const std::string_view className = PropertyClassOf(*entry.parent());
    if (const petal_map::Enumerations* enumerations = EnumerationsOfDefinitions()) {
      const pt::Node* read = kept && kept->object ? kept->object->Find("value") : nullptr;
      if (std::optional<pt::Node> pair =
              enumerations->PairOf(className, entry.text("tool"), entry.text("name"), text, read))
        return std::move(*pair);
    }
    const Node* definition = FindDefinition(arena_, className, entry.text("tool"), entry.text("name"));
    return definition ? ValueOfDefinedForm(*definition, text) : PropertyValue(text);
  }

  // A value in the form of its definition: the form of the default a file gave it, else of the
  // type it was defined with. A text the form cannot hold stays a text.
  pt::Node ValueOfDefinedForm(const Node& definition, const std::string& text) const {
    const PetalOrigin::Kept* kept = KeptOf(definition);
    const pt::Node* entry = kept && kept->object ? kept->object : DefaultEntryOf(definition);
    const pt::Node* read = entry ? entry->Find("value") : nullptr;
    const std::string& type = definition.text("type");
    const bool flag = read ? read->kind == PKind::Word : type == kBooleanType;
    const bool number = read ? read->kind == PKind::Number : type == kIntegerType;
    const bool block = read ? read->kind == PKind::Value : type == kTextType;
    if (flag && (text == "TRUE" || text == "FALSE")) return Word(text == "TRUE");
    std::int64_t parsed = 0;
    if (number) {
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return Num(parsed);
    }
    if (block) return Value("Text", text);
    return PropertyValue(text);
  }

  // The enumerations of the file's default sets, or of the tools' sets a new model was given.
  const petal_map::Enumerations* EnumerationsOfDefinitions() const {
    if (origin_) return &origin_->enumerations;
    return defaults_ ? &defaults_->enumerations : nullptr;
  }

  // The entry of the tools' sets that a definition of a new model came from, or none.
  const pt::Node* DefaultEntryOf(const Node& definition) const {
    return defaults_ ? defaults_->EntryOf(definition.text("class"), definition.text("tool"), definition.text("name"))
                     : nullptr;
  }

  void WriteAttribute(const Node& node, const PetalOrigin::Kept* kept, const AttributeMap& map, pt::Node& object) {
    const auto index = FieldIndex(node.kind(), map.field);
    if (!index) return;
    const FieldValue& value = node.fieldAt(*index);
    if (kept && kept->field(*index) == value) {
      // A reference keeps its text unless what it names was renamed since the load.
      const Ref* ref = std::get_if<Ref>(&value);
      if (map.form == Form::Reference && ref && ref->target && Renamed(*ref->target) && object.Find(map.attribute))
        SetAttribute(object, map.attribute, Str(ReferenceText(*ref->target)));
      return;
    }
    // Rose writes a module's type and part in its head, not the stereotype that names them.
    if (node.kind() == Module && map.field == "stereotype" && ModuleKindOfStereotype(node.text("stereotype")))
      return RemoveAttribute(object, map.attribute);
    const FieldDef& def = Fields(node.kind())[*index];
    const bool initial = value == InitialValue(def);
    // What Rose writes beside a reference: the quidu after the name.
    auto eraseReference = [&] {
      RemoveAttribute(object, map.attribute);
      if (!map.quidu.empty()) RemoveAttribute(object, map.quidu);
    };
    switch (map.form) {
      // Rose writes an empty value as "".
      case Form::Property: return SetAttribute(object, map.attribute, OverrideValue(node, kept, std::get<std::string>(value)));
      case Form::Text:
      case Form::Number:
        if (initial) return eraseReference();
        if (map.form == Form::Number) return SetAttribute(object, map.attribute, Num(std::get<std::int32_t>(value)));
        SetAttribute(object, map.attribute, Str(std::get<std::string>(value)));
        if (!map.quidu.empty()) LinkType(node, object, map, std::get<std::string>(value));
        return;
      case Form::Flag:
        if (initial) return RemoveAttribute(object, map.attribute);
        return SetAttribute(object, map.attribute, Word(std::get<bool>(value)));
      case Form::Cardinality:
        if (initial) return RemoveAttribute(object, map.attribute);
        return SetAttribute(object, map.attribute, Value("cardinality", std::get<std::string>(value)));
      case Form::Semantic: {
        if (initial) return RemoveAttribute(object, map.attribute);
        pt::Node info = NewObject("Semantic_Info");
        info.attributes.push_back({"PDL", Str(std::get<std::string>(value))});
        return SetAttribute(object, map.attribute, std::move(info));
      }
      case Form::Choice: {
        if (initial) return RemoveAttribute(object, map.attribute);
        const std::string text = def.type == FieldType::Bool     ? (std::get<bool>(value) ? "true" : "false")
                                 : def.type == FieldType::Number ? std::to_string(std::get<std::int32_t>(value))
                                                                 : std::get<std::string>(value);
        return SetAttribute(object, map.attribute, Str(std::string(PetalOf(map.choices, text))));
      }
      case Form::Quidus: {
        if (initial) return RemoveAttribute(object, map.attribute);
        pt::Node list = List("quidu_list");
        for (const Node* target : std::get<RefList>(value)) list.items.push_back(Str(UidOf(*target)));
        return SetAttribute(object, map.attribute, std::move(list));
      }
      case Form::Reference: {
        eraseReference();
        const Node* target = nullptr;
        std::string text;
        if (def.type == FieldType::RefList) {
          const RefList& list = std::get<RefList>(value);
          if (!list.empty()) target = list.front();
        } else {
          target = std::get<Ref>(value).target;
          text = std::get<Ref>(value).text;
        }
        if (!target && text.empty()) return;
        object.attributes.push_back({std::string(map.attribute), Str(target ? ReferenceText(*target) : text)});
        if (target && !map.quidu.empty()) object.attributes.push_back({std::string(map.quidu), Str(UidOf(*target))});
        return;
      }
    }
  }

  // A type that names a class of the model links to it by the quidu after the type, as Rose
  // writes it; any other type stays text.
  void LinkType(const Node& typed, pt::Node& object, const AttributeMap& map, const std::string& type) const {
    RemoveAttribute(object, map.quidu);
    const Node* cls = TypeClass(typed, type);
    if (!cls) return;
    const auto at = std::find_if(object.attributes.begin(), object.attributes.end(),
                                 [&](const pt::Attribute& attribute) { return attribute.name == map.attribute; });
    object.attributes.insert(at + 1, {std::string(map.quidu), Str(UidOf(*cls))});
  }

  // The class a type names: a simple name is looked up from the typed item outwards (its
  // class's nested classes, then each enclosing class and package), then by qualified name or
  // name over the whole model. An array of a class ("Group[]") names the class too.
  const Node* TypeClass(const Node& typed, std::string type) const {
    while (type.ends_with("[]")) type.resize(type.size() - 2);
    if (type.empty()) return nullptr;
    if (type.find("::") == std::string::npos)
      for (const Node* scope = typed.parent(); scope; scope = scope->parent())
        for (const Node* cls : scope->childrenOf(Class))
          if (cls->name() == type) return cls;
    return arena_.resolve(type, KindSpan(Class));
  }

  // Rose names an item by its qualified name, and an object of an interaction by its own name.
  std::string ReferenceText(const Node& target) {
    return target.kind() == Object && target.parent() && target.parent()->kind() == ScenarioDiagram
               ? PetalName(target)
               : target.qualifiedName();
  }

  // The node or one of its owners has another name than it had when loaded.
  static bool Renamed(const Node& node) {
    for (const Node* at = &node; at; at = at->parent())
      if (const Arena::NodeState* state = at->arena().keptState(*at); state && state->name != at->name()) return true;
    return false;
  }

  void EmitGuard(const Node& node, const PetalOrigin::Kept* kept, pt::Node& object) {
    std::string guard;
    for (const Node* child : node.childrenOf(Event)) guard = child->text("guard");
    const std::string_view loaded = kept ? TextOf(kept->object->Find("condition")) : std::string_view();
    if (guard == loaded) return;
    if (guard.empty())
      RemoveAttribute(object, "condition");
    else
      SetAttribute(object, "condition", Str(guard));
  }

  bool Mapped(const pt::Node* original) const { return original && origin_ && origin_->NodeOf(original); }

  // The first of the transition's actions with that "when".
  static const Node* SlotAction(const Node& transition, std::string_view when) {
    for (const Node* action : transition.childrenOf(Action))
      if (action->text("when") == when) return action;
    return nullptr;
  }

  static bool InActionSlot(const Node& action) {
    const Node* transition = action.parent();
    return transition && transition->kind() == Transition &&
           std::any_of(kTransitionActions.begin(), kTransitionActions.end(), [&](const ActionSlot& slot) {
             return SlotAction(*transition, slot.when) == &action;
           });
  }

  // Rose writes a transition's action and send action each in its attribute, named when named.
  void EmitActionSlots(const Node& transition, pt::Node& object, const pt::Node* source) {
    for (const ActionSlot& slot : kTransitionActions) {
      const Node* action = SlotAction(transition, slot.when);
      if (!action) {
        if (source && Mapped(source->Find(slot.attribute))) RemoveAttribute(object, slot.attribute);
        continue;
      }
      pt::Node written = Emit(*action);
      written.type = slot.type;
      if (action->name().empty()) written.names.clear();
      RemoveAttribute(written, "when");
      SetAttribute(object, slot.attribute, std::move(written));
    }
  }

  void EmitSlot(const Node& node, const SlotMap& slot, pt::Node& object, const pt::Node* source) {
    const Node* child = nullptr;
    for (const Node* candidate : node.childrenOf(slot.kind)) child = candidate;
    if (child) {
      // An event that only carries a guard has no object of its own.
      if (slot.kind == Event && child->name().empty() && child->text("arguments").empty() && !KeptOf(*child)) return;
      SetAttribute(object, slot.attribute, Emit(*child));
    } else if (source && Mapped(source->Find(slot.attribute))) {
      RemoveAttribute(object, slot.attribute);
    }
  }

  // What a save asks of a scenario diagram's links and messages, made at its first ask.
  struct ScenarioIndex {
    // Each message's link: the one it was read on while that still joins the message's objects,
    // else the first link of the diagram that joins them, either way; none when no link does.
    std::unordered_map<const Node*, const Node*> linkOf;
    // The messages that no link joins, by the first of their objects on the diagram, by sequence.
    std::unordered_map<const Node*, std::vector<const Node*>> implicitOf;
    // Of the diagrams that show the diagram's mechanism: the links by their first object's twin
    // and the messages by their link's twin, in diagram and then list order.
    std::unordered_map<const Node*, std::vector<const Node*>> linksFrom;
    std::unordered_map<const Node*, std::vector<const Node*>> messagesOn;
    std::unordered_map<const Node*, std::size_t> objectAt;  // each object's place among the diagram's
  };

  static std::pair<const Node*, const Node*> Ends(const Node* one, const Node* other) { return std::minmax(one, other); }

  const ScenarioIndex& IndexOf(const Node& diagram) const {
    const auto [slot, fresh] = scenarioIndex_.try_emplace(&diagram);
    ScenarioIndex& index = slot->second;
    if (!fresh) return index;
    std::map<std::pair<const Node*, const Node*>, const Node*> firstJoining;
    for (const Node* link : diagram.childrenOf(Link))
      firstJoining.try_emplace(Ends(link->ref("first").target, link->ref("second").target), link);
    for (const Node* object : diagram.childrenOf(Object)) index.objectAt.try_emplace(object, index.objectAt.size());
    for (const Node* message : MessagesBySequence(diagram)) {
      const Node* sender = message->ref("sender").target;
      const Node* receiver = message->ref("receiver").target;
      const auto ends = Ends(sender, receiver);
      const Node* link = nullptr;
      if (origin_)
        if (const auto read = origin_->linkOf.find(message); read != origin_->linkOf.end() &&
                                                              read->second->parent() == &diagram &&
                                                              Ends(read->second->ref("first").target,
                                                                   read->second->ref("second").target) == ends)
          link = read->second;
      if (!link)
        if (const auto found = firstJoining.find(ends); found != firstJoining.end()) link = found->second;
      index.linkOf.emplace(message, link);
      if (link || !sender || !receiver) continue;
      if (const Node* holder = HolderOf(index, *message)) index.implicitOf[holder].push_back(message);
    }
    for (const Node* shown : Sharing(diagram)) {
      for (const Node* link : shown->childrenOf(Link))
        if (const Node* first = link->ref("first").target) index.linksFrom[&Twin(*first)].push_back(link);
      for (const Node* message : shown->childrenOf(Message))
        if (const Node* link = LinkOf(*message)) index.messagesOn[&Twin(*link)].push_back(message);
    }
    return index;
  }

  // A file keeps messages only on links. A message whose objects no link joins travels on an
  // unnamed link that the first of its objects on the diagram holds.
  static const Node* HolderOf(const ScenarioIndex& index, const Node& message) {
    const auto at = [&](const Node* object) {
      const auto found = object ? index.objectAt.find(object) : index.objectAt.end();
      return found == index.objectAt.end() ? index.objectAt.size() : found->second;
    };
    const Node* sender = message.ref("sender").target;
    const Node* receiver = message.ref("receiver").target;
    const std::size_t first = std::min(at(sender), at(receiver));
    if (first == index.objectAt.size()) return nullptr;
    return at(sender) == first ? sender : receiver;
  }

  const Node* LinkOf(const Node& message) const {
    const ScenarioIndex& index = IndexOf(*message.parent());
    const auto found = index.linkOf.find(&message);
    return found == index.linkOf.end() ? nullptr : found->second;
  }

  static const std::vector<const Node*>& Listed(const std::unordered_map<const Node*, std::vector<const Node*>>& lists,
                                                const Node& key) {
    static const std::vector<const Node*> kNone;
    const auto found = lists.find(&key);
    return found == lists.end() ? kNone : found->second;
  }

  std::vector<pt::Node> ImplicitLinks(const Node& object) {
    std::vector<pt::Node> links;
    std::vector<const Node*> partners;
    std::map<const Node*, std::vector<const Node*>> messages;
    for (const Node* message : Listed(IndexOf(*object.parent()).implicitOf, object)) {
      const Node* sender = message->ref("sender").target;
      const Node* receiver = message->ref("receiver").target;
      const Node* partner = sender == &object ? receiver : sender;
      if (!messages.contains(partner)) partners.push_back(partner);
      messages[partner].push_back(message);
    }
    for (const Node* partner : partners) {
      pt::Node link = NewObject("Link");
      link.attributes.push_back({"supplier", Str(ReferenceText(*partner))});
      link.attributes.push_back({"quidu", Str(UidOf(*partner))});
      pt::Node list = List("Messages");
      for (const Node* message : messages[partner]) list.items.push_back(Emit(*message));
      link.attributes.push_back({"messages", std::move(list)});
      links.push_back(std::move(link));
    }
    return links;
  }

  const pt::Node* MechanismOf(const Node& diagram) const {
    if (!origin_) return nullptr;
    const auto found = origin_->mechanismOf.find(&diagram);
    return found == origin_->mechanismOf.end() ? nullptr : found->second;
  }

  // The first diagram's item that a shared mechanism's item copies, or the item itself.
  const Node& Twin(const Node& node) const {
    if (!origin_ || origin_->twinOf.empty()) return node;
    const auto found = origin_->twinOf.find(&node);
    return found == origin_->twinOf.end() ? node : *found->second;
  }

  // A mechanism item is written with the uid its petal object has, whichever diagram names it.
  const std::string& UidOf(const Node& node) const { return Twin(node).uid(); }

  // The diagrams of the model that show the diagram's mechanism, in load order; the diagram
  // alone when no other shares it.
  std::vector<const Node*> Sharing(const Node& diagram) const {
    const pt::Node* mechanism = MechanismOf(diagram);
    if (!mechanism) return {&diagram};
    if (diagramsOfMechanism_.empty()) {
      for (const auto& [shown, shared] : origin_->mechanismOf)
        if (InModel(*shown)) diagramsOfMechanism_[shared].push_back(shown);
      for (auto& [shared, diagrams] : diagramsOfMechanism_)
        std::sort(diagrams.begin(), diagrams.end(), [](const Node* a, const Node* b) { return a->serial() < b->serial(); });
    }
    const auto found = diagramsOfMechanism_.find(mechanism);
    return found == diagramsOfMechanism_.end() ? std::vector<const Node*>{} : found->second;
  }

  bool InModel(const Node& node) const {
    const Node* at = &node;
    while (at->parent()) at = at->parent();
    return at == &arena_.application();
  }

  // One node per item of a shared mechanism, in the order found: the first that changed since
  // the load, else the first found.
  std::vector<const Node*> OncePerItem(const std::vector<const Node*>& found) const {
    std::vector<const Node*> once;
    std::unordered_map<const Node*, std::size_t> at;  // by twin
    for (const Node* node : found) {
      const auto [slot, fresh] = at.try_emplace(&Twin(*node), once.size());
      if (fresh)
        once.push_back(node);
      else if (!arena_.keptState(*once[slot->second]) && arena_.keptState(*node))
        once[slot->second] = node;
    }
    return once;
  }

  // The members of a list as the model holds them now.
  std::vector<const Node*> Members(const Node& node, const ListMap& list) const {
    std::vector<const Node*> members;
    auto add = [&](const Node& owner) {
      for (const Node* child : owner.children())
        if (std::find(list.kinds.begin(), list.kinds.end(), child->kind()) != list.kinds.end())
          members.push_back(child);
    };
    if (list.attribute == "transitions") {
      for (const Node* vertex : node.children())
        if (InGroup(vertex->kind(), AnyVertex)) add(*vertex);
    } else if (node.kind() == ScenarioDiagram && list.attribute == "logical_models") {
      for (const Node* diagram : Sharing(node)) add(*diagram);
      members = OncePerItem(members);
    } else if (node.kind() == Transition && list.attribute == "actions") {
      for (const Node* action : node.childrenOf(Action))
        if (!InActionSlot(*action)) members.push_back(action);
    } else if (node.kind() == Object && list.attribute == "collaborators") {
      if (node.parent()->kind() == ScenarioDiagram) members = Listed(IndexOf(*node.parent()).linksFrom, Twin(node));
      members = OncePerItem(members);
    } else if (node.kind() == Link && list.attribute == "messages") {
      members = Listed(IndexOf(*node.parent()).messagesOn, Twin(node));
      members = OncePerItem(members);
    } else {
      add(node);
    }
    return members;
  }

  // Kept items stay in place, items of removed nodes go, new members follow.
  // `source` is the object that `object` was copied from, whose items the origin knows.
  void EmitList(const Node& node, pt::Node& object, const pt::Node* source, const ListMap& list) {
    const std::vector<const Node*> members = Members(node, list);
    std::vector<pt::Node> implicit;
    if (node.kind() == Object && list.attribute == "collaborators" && node.parent()->kind() == ScenarioDiagram)
      implicit = ImplicitLinks(node);
    const pt::Node* original = source ? source->Find(list.attribute) : nullptr;
    pt::Node* current = FindMutable(object, list.attribute);
    if (list.listType.empty() && list.attribute != "ProcsNDevs") {
      // A single object (instantiation_relationship).
      if (!members.empty()) SetAttribute(object, list.attribute, Emit(*members.front()));
      else if (Mapped(original)) RemoveAttribute(object, list.attribute);
      return;
    }
    if (!current) {
      if (members.empty() && implicit.empty() && (source || !list.always)) return;
      SetAttribute(object, list.attribute, List(std::string(list.listType)));
      current = FindMutable(object, list.attribute);
    }
    if (current->kind != PKind::List) return;
    // By twin: the item of a shared mechanism is one, whichever diagram's node writes it.
    std::unordered_map<const Node*, const Node*> wanted;
    for (const Node* member : members) wanted.emplace(&Twin(*member), member);
    std::unordered_set<const Node*> done;
    std::vector<pt::Node> items;
    const bool kept = original && original->kind == PKind::List;
    for (const pt::Node& item : kept ? original->items : current->items) {
      const Node* mapped = origin_ ? origin_->NodeOf(&item) : nullptr;
      if (!mapped) {
        items.push_back(item);
      } else if (const auto member = wanted.find(&Twin(*mapped)); member != wanted.end() && !done.contains(member->second)) {
        done.insert(member->second);
        items.push_back(Emit(*member->second));
      }
    }
    for (const Node* member : members)
      if (!done.contains(member)) items.push_back(Emit(*member));
    for (pt::Node& link : implicit) items.push_back(std::move(link));
    if (IsDiagram(node.kind())) LinkViews(items);
    current->items = std::move(items);
  }

  pt::Node EmitView(const Node& view) {
    const PetalOrigin::Kept* kept = KeptOf(view);
    const Node* item = view.ref("item").target;
    pt::Node object;
    if (kept) {
      object = *kept->object;
    } else {
      const Kind itemKind = item ? item->kind() : view.kind() == ClassView ? Class : NoteView;
      object = NewObject(view.kind() == NoteView ? std::string(NoteViewType(view)) : FreshViewType(view, itemKind));
      if (item) object.names = ViewNames(*item);
      // A class view whose class no file of the model holds keeps the name it had.
      if (!item && view.kind() == ClassView && !view.ref("item").text.empty())
        object.names = {"Class", view.ref("item").text};
      object.viewId = NewViewId();
      if (item && itemKind != Message) object.attributes.push_back({"quidu", Str(UidOf(*item))});
    }
    auto changed = [&](std::string_view field) {
      return !kept || kept->field(*FieldIndex(view.kind(), field)) != view.field(field);
    };
    if (changed("x") || changed("y")) SetAttribute(object, "location", Point(view.number("x"), view.number("y")));
    // Rose writes no size where a view has its kind's.
    for (const auto& [field, attribute] : {std::pair{"w", "width"}, std::pair{"h", "height"}})
      if (changed(field) && (kept || !IsInitial(view, field))) SetAttribute(object, attribute, Num(view.number(field)));
    auto color = [&](std::string_view prefix) {
      const std::string name(prefix);
      return view.number(name + "Red") | (view.number(name + "Green") << 8) | (view.number(name + "Blue") << 16);
    };
    if (changed("fillRed") || changed("fillGreen") || changed("fillBlue"))
      SetAttribute(object, "fill_color", Num(color("fill")));
    if (changed("lineRed") || changed("lineGreen") || changed("lineBlue"))
      SetAttribute(object, "line_color", Num(color("line")));
    if (changed("transparent") && view.flag("transparent")) SetAttribute(object, "fill_color", Num(16777215));
    const bool fontChanged = changed("fontSize") || changed("fontFace") || changed("bold") || changed("italic") ||
                             changed("underline") || changed("strikethrough") || changed("fontRed") ||
                             changed("fontGreen") || changed("fontBlue");
    if (fontChanged) {
      pt::Node font = NewObject("Font");
      font.attributes = {{"size", Num(view.number("fontSize"))},   {"face", Str(view.text("fontFace"))},
                         {"bold", Word(view.flag("bold"))},         {"italics", Word(view.flag("italic"))},
                         {"underline", Word(view.flag("underline"))}, {"strike", Word(view.flag("strikethrough"))},
                         {"color", Num(color("font"))},             {"default_color", Word(color("font") == 0)}};
      SetAttribute(object, "font", std::move(font));
    }
    if (view.kind() == NoteView && changed("noteType")) object.type = NoteViewType(view);
    if (view.kind() == NoteView && (changed("text") || changed("noteType"))) {
      const std::string& text = view.text("text");
      const auto lines = Num(1 + std::count(text.begin(), text.end(), '\n'));
      if (object.type == "Label") {  // a text box keeps its text itself
        SetAttribute(object, "nlines", lines);
        SetAttribute(object, "max_width", Num(view.number("w")));
        SetAttribute(object, "label", Str(text));
      } else if (!text.empty()) {  // Rose gives an empty note no label
        pt::Node label = NewObject("ItemLabel");
        label.attributes = {{"location", Point(view.number("x"), view.number("y"))},
                            {"nlines", lines},
                            {"max_width", Num(view.number("w"))},
                            {"label", Str(text)}};
        SetAttribute(object, "label", std::move(label));
      }
    }
    // A new view is written with the flags that are set, and a synchronization's direction.
    if (view.kind() == ItemView && changed("horizontal") && (kept || (item && item->kind() == SyncItem)))
      SetAttribute(object, "sync_is_horizontal", Word(view.flag("horizontal")));
    if (view.kind() == ClassView) {
      constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFlags = {
          {{"autoResize", "autoResize"}, {"showOperationSignature", "ShowOperationSignature"},
           {"suppressAttributes", "SuppressAttribute"}, {"suppressOperations", "SuppressOperation"},
           {"showAllAttributes", "IncludeAttribute"}, {"showAllOperations", "IncludeOperation"}}};
      for (const auto& [field, attribute] : kFlags)
        if (changed(field) && (kept || view.flag(field))) SetAttribute(object, attribute, Word(view.flag(field)));
    }
    if (item && item->kind() == Message && changed("item")) TieMessageView(object, *item);
    else if (changed("item") && kept) {
      if (item)
        SetAttribute(object, "quidu", Str(UidOf(*item)));
      else
        RemoveAttribute(object, "quidu");
    }
    ListMap roles{"roleview_list", "RoleView_List", {ItemView}};
    if (!view.children().empty() || object.Find("roleview_list"))
      EmitList(view, object, kept ? kept->object : nullptr, roles);
    if (!kept && item) LayOutNewView(view, item, item->name(), object);
    // A class view whose class no file of the model holds shows the class's own name.
    if (!kept && !item && view.kind() == ClassView && !view.ref("item").text.empty()) {
      const std::string& text = view.ref("item").text;
      const std::size_t colons = text.rfind("::");
      LayOutNewView(view, nullptr, colons == std::string::npos ? text : text.substr(colons + 2), object);
    }
    return object;
  }

  static bool IsInitial(const Node& view, std::string_view field) {
    return view.field(field) == InitialValue(Fields(view.kind())[*FieldIndex(view.kind(), field)]);
  }

  // A qualified name whose names write their own "::" as "\:\:", as Rose writes a view's head.
  static std::string EscapedQualifiedName(const Node& item) {
    std::string name = item.name();
    for (std::size_t at = 0; (at = name.find("::", at)) != std::string::npos; at += 4) name.replace(at, 2, "\\:\\:");
    const Node* parent = item.parent();
    if (!parent || parent->kind() == Application || parent->kind() == Model) return name;
    return EscapedQualifiedName(*parent) + "::" + name;
  }

  // The names of a view's head as Rose writes them for the kind of item it shows.
  std::vector<std::string> ViewNames(const Node& item) {
    const std::string qualified = EscapedQualifiedName(item);
    switch (item.kind()) {
      // A normal class's view is a "Class" one, others' are named after their kind.
      case Class: return {item.text("classKind") == "NormalClass" ? "Class" : item.text("classKind"), qualified};
      // A state's kind, then its name.
      case State: return {std::string(PetalOf(kStateKinds, item.text("stateKind"))), PetalName(item)};
      case UseCase:
      case Category:
      case Subsystem: return {qualified};
      case Module: return {qualified, item.text("moduleType"), item.text("part")};
      case Object:
      case Activity:
      case Decision:
      case SyncItem:
      case Processor:
      case Device:
      case Association:
      case Role: return {PetalName(item)};
      default: return {item.name()};
    }
  }

  static bool IsActor(const Node& item) {
    std::string stereotype = item.text("stereotype");
    for (char& c : stereotype) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return item.kind() == Class && stereotype == "actor";
  }

  // Where Rose puts a new view's name: centred on the view's point or from its top left
  // corner, and how wide it lets it run.
  struct LabelPlace {
    bool centred = true;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t lines = 2;
    std::int32_t width = 0;       // when positive; else the view's width less `inset`
    std::int32_t inset = 0;
    bool anchored = true;         // anchor_loc 1
    bool filled = false;          // the view's fill colour
  };

  // A class drawn as a box has its name at the top, on one line.
  static LabelPlace ClassBoxLabel() {
    return LabelPlace{.centred = false, .dx = 9, .dy = 11, .lines = 1, .inset = 18, .anchored = false, .filled = true};
  }

  // A view without an item is a class view of a class that no file of the model holds.
  static std::optional<LabelPlace> LabelPlaceOf(const Node& view, const Node* shown) {
    if (!shown) return ClassBoxLabel();
    const Node& item = *shown;
    switch (item.kind()) {
      case Class:
        if (IsActor(item)) return LabelPlace{.dy = 160, .width = 362};
        return ClassBoxLabel();
      case UseCase: return LabelPlace{.dy = 138, .width = 630};
      case Category:
      case Subsystem:
      case Module:
      case Processor:
      case Device: return LabelPlace{.centred = false, .dx = 6, .dy = 6, .inset = 12, .anchored = false, .filled = true};
      case State:
        if (item.text("stateKind") != "Normal") return std::nullopt;
        return LabelPlace{.dy = -11, .inset = 18, .filled = true};
      case Activity: return LabelPlace{.dy = 1, .inset = 18, .filled = true};
      case Object:
        if (OnSequenceDiagram(view)) return LabelPlace{.inset = 18, .filled = true};
        return LabelPlace{.centred = false, .dx = 9, .dy = 25, .inset = 18, .anchored = false, .filled = true};
      default: return std::nullopt;
    }
  }

  // What Rose writes of a new view beyond its geometry and style: its name's label, its icon,
  // and its attributes in Rose's order.
  void LayOutNewView(const Node& view, const Node* item, const std::string& name, pt::Node& object) {
    static constexpr std::array<std::string_view, 25> kOrder = {
        "ShowCompartmentStereotypes", "SuppressAttribute", "SuppressOperation", "IncludeAttribute",
        "IncludeOperation", "ShowOperationSignature", "Parent_View", "location", "font", "label", "stereotype",
        "icon", "icon_style", "line_color", "fill_color", "quidu", "compartment", "width", "height", "icon_height",
        "icon_width", "icon_y_offset", "annotation", "autoResize", "sync_is_horizontal"};
    if (const std::optional<LabelPlace> place = LabelPlaceOf(view, item)) {
      const std::int32_t x = view.number("x");
      const std::int32_t y = view.number("y");
      const std::int32_t w = view.number("w");
      const std::int32_t h = view.number("h");
      pt::Node label = NewObject("ItemLabel");
      label.attributes.push_back({"Parent_View", ViewRef(object.viewId)});
      label.attributes.push_back({"location", place->centred ? Point(x + place->dx, y + place->dy)
                                                             : Point(x - w / 2 + place->dx, y - h / 2 + place->dy)});
      if (place->filled)
        if (const pt::Node* fill = object.Find("fill_color")) label.attributes.push_back({"fill_color", *fill});
      if (place->anchored) label.attributes.push_back({"anchor_loc", Num(1)});
      label.attributes.push_back({"nlines", Num(place->lines)});
      label.attributes.push_back({"max_width", Num(place->width > 0 ? place->width : std::max(w - place->inset, 0))});
      label.attributes.push_back({"justify", Num(0)});
      label.attributes.push_back({"label", Str(name)});
      SetAttribute(object, "label", std::move(label));
    }
    if (item && IsActor(*item)) SetDefault(object, "icon", Str("Actor"));
    if (!item || (!IsRelationView(item->kind()) && item->kind() != SwimLane))
      SetDefault(object, "icon_style", Str("Icon"));
    Order(object, kOrder);
  }

  static bool OnSequenceDiagram(const Node& view) {
    const Node* diagram = view.parent();
    while (diagram && !IsDiagram(diagram->kind())) diagram = diagram->parent();
    return diagram && diagram->kind() == ScenarioDiagram && diagram->number("type") != 2;
  }

  // A message view names its message in its label, as Rose writes it.
  void TieMessageView(pt::Node& object, const Node& message) const {
    RemoveAttribute(object, "quidu");
    pt::Node* label = FindMutable(object, "label");
    if (!label || label->kind != PKind::Object) {
      SetAttribute(object, "label", NewObject("SegLabel"));
      label = FindMutable(object, "label");
      label->attributes = {{"Parent_View", ViewRef(object.viewId)}, {"label", Str(message.name())}};
    }
    SetAttribute(*label, "quidu", Str(UidOf(message)));
  }

  static std::string_view NoteViewType(const Node& view) {
    return view.number("noteType") == kLabelNote ? "Label" : "NoteView";
  }

  // A sequence diagram shows messages between lifelines, a collaboration diagram on links.
  static std::string FreshViewType(const Node& view, Kind itemKind) {
    if (itemKind == Object && OnSequenceDiagram(view)) return "InterObjView";
    if (itemKind != Message) return std::string(ViewTypeOf(itemKind));
    if (!OnSequenceDiagram(view)) return "MessView";
    const Node& message = *view.ref("item").target;
    return message.ref("sender").target == message.ref("receiver").target ? "SelfMessView" : "InterMessView";
  }

  // The item's name as its object has it: "$UNNAMED$<n>" for an unnamed one.
  std::string PetalName(const Node& item) {
    if (!item.name().empty()) return item.name();
    if (const PetalOrigin::Kept* kept = KeptOf(item); kept && !kept->object->names.empty())
      return kept->object->names.front();
    return UnnamedName(item);
  }

  std::string UnnamedName(const Node& item) {
    const auto [name, fresh] = unnamedOf_.try_emplace(&item);
    if (fresh) name->second = "$UNNAMED$" + std::to_string(unnamed_++);
    return name->second;
  }

  // New relation views end at the views of the items they join.
  void LinkViews(std::vector<pt::Node>& items) {
    std::unordered_map<std::string, const Node*> itemOfView;
    for (const pt::Node& object : items) {
      const std::string quidu(object.FindText("quidu"));
      if (!object.viewId.empty() && !quidu.empty()) itemOfView[object.viewId] = arena_.findUid(quidu);
    }
    auto viewOf = [&](const Node* item) -> std::string {
      for (const pt::Node& object : items)
        if (item && !object.viewId.empty() && itemOfView[object.viewId] == item) return object.viewId;
      return {};
    };
    for (pt::Node& object : items) {
      if (object.Find("client") || object.viewId.empty()) continue;
      const Node* item = itemOfView[object.viewId];
      if (!item || !IsRelationView(item->kind())) continue;
      if (item->kind() == Association) {
        LinkRoles(object, viewOf);
        continue;
      }
      const Node* client = nullptr;
      const Node* supplier = nullptr;
      if (item->kind() == Transition) {
        client = item->parent();
        supplier = item->ref("target").target;
      } else if (FieldIndex(item->kind(), "client")) {
        client = item->ref("client").target;
        supplier = item->ref("supplier").target;
      }
      const std::string from = viewOf(client);
      const std::string to = viewOf(supplier);
      if (from.empty() || to.empty()) continue;
      object.attributes.push_back({"client", ViewRef(from)});
      object.attributes.push_back({"supplier", ViewRef(to)});
    }
  }

  // The role views of a new association view end at the association and at their classes' views.
  void LinkRoles(pt::Node& association, const std::function<std::string(const Node*)>& viewOf) {
    pt::Node* roles = FindMutable(association, "roleview_list");
    if (!roles) return;
    for (pt::Node& role : roles->items) {
      if (role.Find("client")) continue;
      const Node* node = arena_.findUid(role.FindText("quidu"));
      const std::string to = node && node->kind() == Role ? viewOf(node->ref("item").target) : std::string();
      if (to.empty()) continue;
      role.attributes.push_back({"client", ViewRef(association.viewId)});
      role.attributes.push_back({"supplier", ViewRef(to)});
    }
  }

  const Arena& arena_;
  const PetalOrigin* origin_;
  const ToolDefaults* defaults_;
  std::vector<std::optional<pt::Node>> units_;
  // View ids are 32-bit: a model whose ids are used up is not saved.
  std::string NewViewId() {
    if (nextViewId_ > INT32_MAX) throw ModelError("no view id is left for a new view: the model's view ids reach 2147483647");
    return std::to_string(nextViewId_++);
  }

  std::unordered_map<const Node*, std::string> mechanismId_;
  std::unordered_set<const pt::Node*> emittedMechanisms_;
  // The model's diagrams by the loaded mechanism they show, in load order; made at the first ask.
  mutable std::unordered_map<const pt::Node*, std::vector<const Node*>> diagramsOfMechanism_;
  mutable std::unordered_map<const Node*, ScenarioIndex> scenarioIndex_;  // by scenario diagram
  std::int64_t nextViewId_ = 1;
  int unnamed_ = 0;
  std::unordered_map<const Node*, std::string> unnamedOf_;
};

}  // namespace

std::vector<PetalFile> WritePetalFiles(const Arena& arena) { return Emitter(arena).Run(); }

std::string WritePetal(const Arena& arena) { return std::move(WritePetalFiles(arena).front().text); }

const Node* PackageTooDeepToSave(const Arena& arena) {
  const Node* model = arena.model();
  if (!model) return nullptr;
  std::vector<std::pair<const Node*, int>> pending;  // a package and how far below its root
  const std::vector<Node*>& roots = model->children();
  for (auto root = roots.rbegin(); root != roots.rend(); ++root)
    if (IsViewRoot(**root)) pending.emplace_back(*root, 0);
  while (!pending.empty()) {
    const auto [package, levels] = pending.back();
    pending.pop_back();
    if (levels > kMaxPackageLevels) return package;
    const std::vector<Node*>& children = package->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if ((*child)->kind() == Category || (*child)->kind() == Subsystem) pending.emplace_back(*child, levels + 1);
  }
  return nullptr;
}

void SavePetal(const Arena& arena, const std::string& path) {
  std::vector<PetalFile> files;
  try {
    files = WritePetalFiles(arena);
  } catch (const ModelError& error) {
    throw ModelError("Cannot write model file: " + path + ": " + error.what());
  }
  std::vector<FileText> written = {{path, files.front().text}};
  for (std::size_t i = 1; i < files.size(); ++i)
    if (files[i].changed) written.push_back({files[i].path, files[i].text});
  SaveTexts(written);
}

}  // namespace platform::rose
