/*
 * Exposes the nodes of an arena to COM automation clients and registers the application with COM.
 * A call on a node goes through InvokeOn to the dispatch table of its kind, whose entries lead to
 * RunRow; that converts the arguments, runs the member and turns the result into a variant.
 * Results that are not nodes are wrapped in a ReadObject, which takes the same path.
 * ApplicationClass hands out the applications a provider makes, and one mutex-guarded Registration
 * holds it. Once an arena's closes count is above zero, calls and name lookups on its objects
 * answer RPC_E_DISCONNECTED.
 */
#include <platform/rose/automation.hpp>

#include <platform/rose/members.hpp>

#include "tool_defaults.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/module.hpp>
#include <platform/com/object.hpp>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>

#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform::rose {
namespace {

using com::HRESULT;
using com::ULONG;

// Indexed by Kind, so the order must be that of the enumeration. An entry too few would compile
// and leave a null pointer that Answers dereferences.
constexpr std::array<const com::IID*, static_cast<std::size_t>(Kind::AnyItem)> kKindIids = {
    &com::IID_Model, &com::IID_Category, &com::IID_Class, &com::IID_Attribute, &com::IID_Operation,
    &com::IID_Parameter, &com::IID_UseCase, &com::IID_Association, &com::IID_Role, &com::IID_Subsystem,
    &com::IID_Module, &com::IID_Device, &com::IID_Processor, &com::IID_Process, &com::IID_StateMachine,
    &com::IID_State, &com::IID_Activity, &com::IID_Decision, &com::IID_SyncItem, &com::IID_SwimLane,
    &com::IID_Transition, &com::IID_Event, &com::IID_Action, &com::IID_Object, &com::IID_Link,
    &com::IID_Message, &com::IID_InheritRelation, &com::IID_RealizeRelation,
    &com::IID_InstantiateRelation, &com::IID_ClassDependency, &com::IID_CategoryDependency,
    &com::IID_ModuleVisibilityRelationship, &com::IID_ObjectFlow, &com::IID_DependencyRelation,
    &com::IID_ConnectionRelation, &com::IID_ClassDiagram, &com::IID_ModuleDiagram,
    &com::IID_DeploymentDiagram, &com::IID_ScenarioDiagram, &com::IID_StateDiagram, &com::IID_ClassView,
    &com::IID_NoteView, &com::IID_ItemView, &com::IID_Application, &com::IID_DefaultProperties,
    &com::IID_PropertyDefinition, &com::IID_PropertyOverride, &com::IID_StateMachineOwner,
    &com::IID_NamedValue, &com::IID_Property, &com::IID_FillColor, &com::IID_LineColor, &com::IID_Font,
    &com::IID_Collection};

// Whether an object of the kind answers the interface (kind, group, IUnknown, IDispatch).
bool Answers(Kind kind, const com::IID& iid) {
  // These two hold for every kind, so they are settled before the table is read.
  if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) return true;
  if (iid == *kKindIids[static_cast<std::size_t>(kind)]) return true;
  return (iid == com::IID_IRoseItem && IsItem(kind)) || (iid == com::IID_IRoseDiagram && IsDiagram(kind)) ||
         (iid == com::IID_IRoseItemView && IsView(kind)) ||
         (iid == com::IID_IRoseRelation && InGroup(kind, Kind::AnyRelation)) ||
         (iid == com::IID_IRoseVertex && InGroup(kind, Kind::AnyVertex));
}

// The key is a node's uid, or its kind's text when it has none; QueryInterface and RefuseInterface
// must build it alike or a refusal never matches.
bool Refused(const CallState& calls, const std::string& who, const com::IID& iid) {
  for (const RefusedInterface& refused : calls.refusedInterfaces)
    if (refused.who == who && refused.iid == iid) return true;
  return false;
}

// Lives on InvokeOn's stack for one call and reaches RunRow as the untyped context pointer.
struct CallContext {
  Target& target;
  const MemberRow& row;
  std::uint8_t access;
};

com::Variant ToVariant(const Value& value, ValueKind kind, const ArenaRef& arena);

// Runs one member for the dispatch table. Arguments are converted by the types in the member's row
// before the call; a CallError from the call becomes an automation exception, an argument error or
// a plain result code.
HRESULT RunRow(void* context, com::DispatchCall& call) {
  auto& [target, row, access] = *static_cast<CallContext*>(context);
  const bool put = access == kPut;
  std::vector<Value> args;
  for (com::UINT i = 0; i < call.Count(); ++i) {
    // A put carries only the new value, whose type is the property's own result type; the row's
    // argument types are for methods and reads.
    switch (put ? row.result : row.args[i]) {
      case ValueKind::Text: args.emplace_back(com::ToUtf8(call.Text(i))); break;
      case ValueKind::Bool: args.emplace_back(call.Bool(i)); break;
      case ValueKind::Short: args.emplace_back(std::int32_t{call.I2(i)}); break;
      case ValueKind::Long: args.emplace_back(call.I4(i)); break;
      case ValueKind::Double: args.emplace_back(call.R8(i)); break;
      case ValueKind::Object: {
        Node* node = NodeOf(call.Object(i).Get());
        // A null object, or one that is no node, such as a ReadObject, ends here with the index of
        // the offending argument.
        if (!node) throw com::ArgumentError{i, com::DISP_E_TYPEMISMATCH};
        args.emplace_back(Of(node));
        break;
      }
      case ValueKind::None: break;
    }
  }
  try {
    const Value result = Invoke(target, row.dispid, access, std::move(args));
    if (!put) call.Return(ToVariant(result, row.result, ArenaRef(&target.node->arena())));
    return com::S_OK;
  } catch (const CallError& error) {
    if (error.hr == status::kException) throw com::AutomationError(error.scode, com::ToUtf16(error.description));
    // The index is unsigned in ArgumentError, so a negative one, which names no argument, must not
    // reach the cast; the code is then returned alone.
    if (error.hr == status::kTypeMismatch && error.argument >= 0)
      throw com::ArgumentError{static_cast<com::UINT>(error.argument), error.hr};
    return error.hr;
  }
}

// DispatchTable takes its entries as a braced list; these make one from the first n entries
// of a vector for every n up to kMaxEntries.
constexpr std::size_t kMaxEntries = 160;

// The length of a braced list is fixed at compile time, so each count of entries needs its own
// instance of this template.
template <std::size_t... I>
std::unique_ptr<com::DispatchTable> TableFrom(const std::vector<com::DispatchEntry>& entries,
                                              std::index_sequence<I...>) {
  return std::make_unique<com::DispatchTable>(std::initializer_list<com::DispatchEntry>{entries[I]...});
}

// Element n of the array builds a table from n entries: makers[3] expands to a list of entries[0],
// entries[1] and entries[2]. The caller therefore selects the instance with a run-time count.
template <std::size_t... N>
constexpr auto TableMakers(std::index_sequence<N...>) {
  using Maker = std::unique_ptr<com::DispatchTable> (*)(const std::vector<com::DispatchEntry>&);
  return std::array<Maker, sizeof...(N)>{[](const std::vector<com::DispatchEntry>& entries) {
    return TableFrom(entries, std::make_index_sequence<N>());
  }...};
}

// One dispatch table per kind, made from the member table.
const com::DispatchTable& TableOf(Kind kind) {
  // The lock covers both the check and the building, so two threads cannot fill one slot twice. A
  // finished table is never replaced, which keeps the returned reference valid after the lock is
  // released.
  static std::mutex mutex;
  static std::array<std::unique_ptr<com::DispatchTable>, kKindCount> tables;
  // The entries view these strings, so the names must stay where they are: push_back on a deque
  // does not move its elements, whereas a vector could.
  static std::deque<std::u16string> names;
  std::lock_guard lock(mutex);
  auto& table = tables[static_cast<std::size_t>(kind)];
  if (!table) {
    std::vector<com::DispatchEntry> entries;
    for (const MemberRow* row : RowsOf(kind)) {
      names.push_back(com::ToUtf16(row->name));
      if (row->access & (kGet | kMethod))
        entries.push_back({row->dispid, names.back(), com::DispatchKind::Get, row->argCount, row->argCount, RunRow});
      // A member that can be read and written makes two entries under one id. Only the first
      // carries the name; a member that can only be written has its name here.
      if (row->access & kPut)
        entries.push_back({row->dispid, row->access & (kGet | kMethod) ? std::u16string_view() : names.back(),
                           com::DispatchKind::Put, 1, 1, RunRow});
    }
    // One more than the limit, because 0 entries is also a count: the indexes run from 0 to 160.
    static constexpr auto makers = TableMakers(std::make_index_sequence<kMaxEntries + 1>());
    // Checked before indexing, since the array does not check its bounds. The slot stays empty,
    // and InvokeOn and NamesOn turn the exception into E_UNEXPECTED.
    if (entries.size() > kMaxEntries) throw std::length_error("a kind answers too many members");
    table = makers[entries.size()](entries);
  }
  return *table;
}

HRESULT InvokeOn(Target& target, com::DISPID member, com::WORD flags, com::DISPPARAMS* params,
                 com::VARIANT* result, com::EXCEPINFO* exception, com::UINT* argumentError) {
  if (target.node->arena().calls().closes > 0) return com::RPC_E_DISCONNECTED;
  // Assigning by reference counts as a put too, so both flags find the same row.
  const bool put = (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) != 0;
  const MemberRow* row = FindMember(target.kind, member, put ? kPut : kGet);
  if (!row) return com::DISP_E_MEMBERNOTFOUND;
  // A row found for reading may be a method instead; its own access bits decide which of the two
  // is passed on.
  CallContext context{target, *row, put ? kPut : (row->access & kGet ? kGet : kMethod)};
  try {
    return TableOf(target.kind).Invoke(&context, member, flags, params, result, exception, argumentError);
  } catch (const std::bad_alloc&) {
    return com::E_OUTOFMEMORY;
  } catch (const std::exception&) {  // a table the member table could not make
    return com::E_UNEXPECTED;
  }
}

HRESULT NamesOn(Kind kind, const Arena& arena, com::LPOLESTR* names, com::UINT count, com::DISPID* ids) {
  if (arena.calls().closes > 0) return com::RPC_E_DISCONNECTED;
  try {
    return TableOf(kind).GetIDsOfNames(names, count, ids);
  } catch (const std::bad_alloc&) {
    return com::E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return com::E_UNEXPECTED;
  }
}

// An object made for one read (a collection snapshot, a named value, a style, a property, a
// state-machine owner): its own count, and one reference to its application.
class ReadObject final : public com::IDispatch {
 public:
  ReadObject(Target target, ArenaRef arena) : target_(std::move(target)), arena_(std::move(arena)) {}

  HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (!object) return com::E_POINTER;
    *object = nullptr;
    if (!Answers(target_.kind, iid)) return com::E_NOINTERFACE;
    *object = static_cast<com::IDispatch*>(this);
    AddRef();
    return com::S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is copied to a local because the member no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(com::UINT* count) override {
    if (!count) return com::E_POINTER;
    *count = 0;
    return com::S_OK;
  }
  HRESULT GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
  HRESULT GetIDsOfNames(com::REFIID, com::LPOLESTR* names, com::UINT count, com::LCID, com::DISPID* ids) override {
    return NamesOn(target_.kind, *arena_, names, count, ids);
  }
  HRESULT Invoke(com::DISPID member, com::REFIID, com::LCID, com::WORD flags, com::DISPPARAMS* params,
                 com::VARIANT* result, com::EXCEPINFO* exception, com::UINT* argumentError) override {
    return InvokeOn(target_, member, flags, params, result, exception, argumentError);
  }

 private:
  Target target_;
  ArenaRef arena_;
  // Starts at 0, so whoever first takes the pointer must call AddRef; the Release that brings the
  // count back to 0 deletes the object.
  ULONG references_ = 0;
};

// The value's own type decides the variant; the declared kind matters only for the width of
// integers and for a missing object.
com::Variant ToVariant(const Value& value, ValueKind kind, const ArenaRef& arena) {
  if (auto* text = std::get_if<std::string>(&value)) return com::Variant(std::u16string_view(com::ToUtf16(*text)));
  if (auto* flag = std::get_if<bool>(&value)) return com::Variant(*flag);
  // A Short member gives a 16-bit variant only if the number fits: 5 does, while 40000 is above
  // 32767 and stays 32-bit rather than being cut.
  if (auto* number = std::get_if<std::int32_t>(&value))
    return kind == ValueKind::Short && *number >= std::numeric_limits<std::int16_t>::min() &&
                   *number <= std::numeric_limits<std::int16_t>::max()
               ? com::Variant(static_cast<std::int16_t>(*number))
               : com::Variant(*number);
  if (auto* real = std::get_if<double>(&value)) return com::Variant(*real);
  if (auto* target = std::get_if<Target>(&value)) {
    // A node is returned as itself, so clients see the same object each time; other targets get a
    // new wrapper for each read.
    if (target->isNode()) return com::Variant(static_cast<com::IDispatch*>(target->node));
    auto* object = new ReadObject(*target, arena);
    return com::Variant(static_cast<com::IDispatch*>(object));
  }
  // A member that yields an object answers with a null object pointer when there is none, not with
  // an empty variant.
  if (kind == ValueKind::Object) return com::Variant(static_cast<com::IDispatch*>(nullptr));
  return com::Variant();
}

com::Module standinModule;

// The class object of Rose.Application.
class ApplicationClass final : public com::Object<ApplicationClass, standinModule, com::IClassFactory> {
 public:
  explicit ApplicationClass(ApplicationProvider provider) : provider_(std::move(provider)) {}

  HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override {
    if (!object) return com::E_POINTER;
    *object = nullptr;
    if (outer) return com::CLASS_E_NOAGGREGATION;
    // Tested before the provider runs, so a set failure creates no application.
    if (failure_ != com::S_OK) return failure_;
    try {
      ArenaRef arena = provider_();
      if (!arena) return com::E_FAIL;
      arena->calls().source = Source::ClassObject;
      // The query must take its reference while the local arena reference still holds the
      // application; on failure that local one is simply dropped.
      return arena->application().QueryInterface(iid, object);
    } catch (const std::bad_alloc&) {
      return com::E_OUTOFMEMORY;
    } catch (const std::exception&) {
      return com::E_FAIL;
    }
  }
  HRESULT LockServer(com::BOOL) override { return com::S_OK; }

  // The code stays for later creations until it is set to S_OK or a new registration replaces this
  // factory.
  void fail(HRESULT hr) { failure_ = hr; }

 private:
  ApplicationProvider provider_;
  HRESULT failure_ = com::S_OK;
};

// The mutex guards both other fields; a cookie of 0 means that nothing is registered.
struct Registration {
  std::mutex mutex;
  com::ComPtr<ApplicationClass> factory;
  com::DWORD cookie = 0;
};

Registration& Registered() {
  static Registration registration;
  return registration;
}

}  // namespace

HRESULT Node::QueryInterface(const com::IID& iid, void** object) {
  if (!object) return com::E_POINTER;
  *object = nullptr;
  // This interface identifies the project's own nodes to NodeOf, so it skips both the kind check
  // and the refusals.
  const bool own = iid == com::IID_RoseNode;
  if (!own && (!Answers(kind_, iid) || Refused(arena_->calls(), uid_.empty() ? std::string(KindText(kind_)) : uid_, iid)))
    return com::E_NOINTERFACE;
  *object = static_cast<com::IDispatch*>(this);
  AddRef();
  return com::S_OK;
}

// Nodes have no count of their own: a reference to one node counts for the whole arena and keeps
// its other nodes alive too.
ULONG Node::AddRef() { return arena_->addRef(); }
ULONG Node::Release() { return arena_->release(); }

HRESULT Node::GetTypeInfoCount(com::UINT* count) {
  if (!count) return com::E_POINTER;
  *count = 0;
  return com::S_OK;
}

HRESULT Node::GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo**) { return com::E_NOTIMPL; }

HRESULT Node::GetIDsOfNames(com::REFIID, com::LPOLESTR* names, com::UINT count, com::LCID, com::DISPID* ids) {
  return NamesOn(kind_, *arena_, names, count, ids);
}

HRESULT Node::Invoke(com::DISPID member, com::REFIID, com::LCID, com::WORD flags, com::DISPPARAMS* params,
                     com::VARIANT* result, com::EXCEPINFO* exception, com::UINT* argumentError) {
  Target self = std::get<Target>(Of(this));
  return InvokeOn(self, member, flags, params, result, exception, argumentError);
}

// The result is borrowed: the reference taken by the query is given back at once, so the caller's
// own reference must keep the object alive while the node is used.
Node* NodeOf(com::IUnknown* object) {
  if (!object) return nullptr;
  void* found = nullptr;
  if (object->QueryInterface(com::IID_RoseNode, &found) != com::S_OK || !found) return nullptr;
  // Goes back through IDispatch because that is the pointer QueryInterface stored; a direct cast
  // from void could give a wrong address.
  auto* node = static_cast<Node*>(static_cast<com::IDispatch*>(found));
  node->Release();
  return node;
}

// For an item without a uid the entry goes by kind, so it also refuses the interface on the
// arena's other nodes of that kind without a uid.
void RefuseInterface(const Node& item, const com::IID& iid) {
  item.arena().calls().refusedInterfaces.push_back(
      {item.uid().empty() ? std::string(KindText(item.kind())) : item.uid(), iid});
}

ArenaRef DefaultApplication() {
  ArenaRef arena = Arena::Create("");
  AddToolDefaults(*arena);
  const auto version = com::registry::GetValue(com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\RoseStandin", u"Version");
  // A missing or empty registry value leaves the version as it was.
  if (version && !version->empty()) arena->setVersion(com::ToUtf8(*version));
  return arena;
}

HRESULT RegisterApplicationClass(ApplicationProvider provider) {
  Registration& registration = Registered();
  std::lock_guard lock(registration.mutex);
  if (registration.cookie != 0) com::CoRevokeClassObject(registration.cookie);
  // Cleared before the steps that can fail, so that a later Unregister does not revoke the old
  // cookie again.
  registration.cookie = 0;
  // The new factory starts without a failure, so one set earlier by FailCreation does not carry
  // over.
  registration.factory = com::New<ApplicationClass>(std::move(provider));
  if (!registration.factory) return com::E_OUTOFMEMORY;
  return com::RegisterClassObject(com::CLSID_Application, registration.factory.Get(), u"Rose.Application",
                                  &registration.cookie);
}

void Unregister() {
  Registration& registration = Registered();
  std::lock_guard lock(registration.mutex);
  if (registration.cookie != 0) com::CoRevokeClassObject(registration.cookie);
  registration.cookie = 0;
  registration.factory = {};
}

// Affects the current factory only; with none registered the code is dropped.
void FailCreation(HRESULT hr) {
  Registration& registration = Registered();
  std::lock_guard lock(registration.mutex);
  if (registration.factory) registration.factory->fail(hr);
}

HRESULT RegisterActive(Arena& arena) {
  // The token field holds one registration; a second one would overwrite the token needed to
  // revoke the first.
  RevokeActive(arena);
  // The strong flag makes the running object table hold a reference, so the application stays
  // alive until it is revoked, even when its clients have gone.
  const HRESULT hr = com::RegisterActiveObject(&arena.application(), com::CLSID_Application,
                                               com::ACTIVEOBJECT_STRONG, &arena.calls().activeToken);
  if (hr == com::S_OK) arena.calls().source = Source::RunningObject;
  return hr;
}

void RevokeActive(Arena& arena) {
  if (arena.calls().activeToken == 0) return;
  com::RevokeActiveObject(arena.calls().activeToken, nullptr);
  arena.calls().activeToken = 0;
}

}  // namespace platform::rose
