// The stand-in seen through automation: identity and interfaces, the dispatch tables made from
// the member table, bad calls, the class object, the running object and closing.
#include <platform/rose/automation.hpp>
#include <platform/rose/members.hpp>

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/registry.hpp>

#include "support/sample_model.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace platform;
using namespace platform::rose;
using com::ComPtr;
using com::Variant;

// A raw Invoke, for the codes the client helpers turn into exceptions.
struct RawCall {
  com::HRESULT hr;
  Variant result;
  // Raw has freed the strings by the time it returns, so their pointers must not be read. The
  // codes, such as scode, stay valid.
  com::EXCEPINFO exception{};
  // Counts in the reversed order of the call, so 0 means the last argument.
  com::UINT argumentError = 0;
};

RawCall Raw(com::IDispatch* object, com::DISPID id, com::WORD flags, std::vector<Variant> args) {
  RawCall call{};
  // DISPPARAMS wants the last argument first: {a, b} goes out as {b, a}. These are plain VARIANT
  // copies without ownership. args keeps the values alive until the call returns.
  std::vector<com::VARIANT> reversed(args.rbegin(), args.rend());
  // A property put must name its value argument with DISPID_PROPERTYPUT. Other calls pass no named
  // arguments.
  com::DISPID put = com::DISPID_PROPERTYPUT;
  com::DISPPARAMS params{reversed.data(), flags & com::DISPATCH_PROPERTYPUT ? &put : nullptr,
                         static_cast<com::UINT>(reversed.size()), flags & com::DISPATCH_PROPERTYPUT ? 1u : 0u};
  call.hr = object->Invoke(id, com::IID_IUnknown, 0, flags, &params, &call.result, &call.exception, &call.argumentError);
  // The caller of Invoke owns these strings. SysFreeString accepts null, so no check is needed
  // when the call raised nothing.
  com::SysFreeString(call.exception.bstrDescription);
  com::SysFreeString(call.exception.bstrSource);
  com::SysFreeString(call.exception.bstrHelpFile);
  return call;
}

std::string Text(const Variant& v) { return com::ToUtf8(v.AsText()); }

TEST(AutomationTest, ItemsKeepOneIdentityAndAnswerTheirInterfaces) {
  Fixture f = rose_test::BuildSample();
  Node& account = *f.find("Logical View::Banking::Account");
  ComPtr<com::IDispatch> model = com::Get(f.app(), 211).AsObject();
  ComPtr<com::IDispatch> logical = com::Get(model.Get(), 417).AsObject();
  // Items are numbered from 1. The walk goes from the model through the logical view and Banking
  // to Account, and must end at the very node that find returned.
  ComPtr<com::IDispatch> banking = com::Get(com::Get(logical.Get(), 414).AsObject().Get(), 203, std::int16_t{1}).AsObject();
  ComPtr<com::IDispatch> cls = com::Get(com::Get(banking.Get(), 413).AsObject().Get(), 203, std::int16_t{1}).AsObject();
  EXPECT_EQ(NodeOf(cls.Get()), &account);
  EXPECT_EQ(cls.Get(), static_cast<com::IDispatch*>(&account));
  void* out = nullptr;
  // Each interface must answer with the same pointer, which is what gives the object one identity.
  // Every successful QueryInterface adds a reference, so each is released.
  for (const com::IID* iid : {&com::IID_IUnknown, &com::IID_IDispatch, &com::IID_Class, &com::IID_IRoseItem}) {
    EXPECT_EQ(cls->QueryInterface(*iid, &out), com::S_OK);
    EXPECT_EQ(out, static_cast<com::IDispatch*>(&account));
    static_cast<com::IUnknown*>(out)->Release();
  }
  EXPECT_EQ(cls->QueryInterface(com::IID_Category, &out), com::E_NOINTERFACE);
  // out still held the pointer from the loop, so this shows that a refusal overwrites it with
  // null.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cls->QueryInterface(com::IID_IRoseDiagram, &out), com::E_NOINTERFACE);
  // The same interface was granted in the loop above. From here on this node declines it.
  RefuseInterface(account, com::IID_Class);
  EXPECT_EQ(cls->QueryInterface(com::IID_Class, &out), com::E_NOINTERFACE);
  // Results have the kinds the table says.
  EXPECT_EQ(Text(com::Get(cls.Get(), 100)), "Account");
  EXPECT_EQ(com::Get(cls.Get(), 412).Type(), com::VT_BOOL);
  EXPECT_EQ(com::Get(com::Get(cls.Get(), 416).AsObject().Get(), 202).Type(), com::VT_I2);
  EXPECT_EQ(Text(com::Get(com::Get(cls.Get(), 418).AsObject().Get(), 203)), "PublicAccess");
  EXPECT_EQ(Text(com::Get(f.app(), 231)), "7.0.9420.17");
  // Written by name and read back by id, so both ways must reach the same member.
  com::PutByName(cls.Get(), u"Stereotype", Variant(u"Entity"));
  EXPECT_EQ(Text(com::Get(cls.Get(), 212)), "Entity");
  Variant none = com::Get(cls.Get(), 12640);
  // A missing object comes back as a VT_DISPATCH holding null, not as VT_EMPTY, so the type still
  // matches the member table.
  EXPECT_EQ(none.Type(), com::VT_DISPATCH);
  EXPECT_EQ(none.pdispVal, nullptr);
}

// Every row of the member table through IDispatch, on an object of its kind.
TEST(AutomationTest, EveryRowAnswersThroughItsDispatchTable) {
  std::size_t called = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(Kind::AnyItem); ++k) {
    const auto kind = static_cast<Kind>(k);
    if (kind == Kind::PropertyDefinition || kind == Kind::PropertyOverride) continue;
    // A new sample for each kind keeps changes made by one kind's calls away from the next.
    Fixture f = rose_test::BuildSample();
    std::map<Kind, ComPtr<com::IDispatch>> objects;
    // emplace keeps the first node of each kind and ignores later ones.
    for (Node* node : AllNodes(f.model())) objects.emplace(node->kind(), ComPtr<com::IDispatch>(node));
    objects.emplace(Kind::Application, ComPtr<com::IDispatch>(f.app()));
    auto* account = static_cast<com::IDispatch*>(f.find("Logical View::Banking::Account"));
    auto* view = static_cast<com::IDispatch*>(f.find("Logical View::Banking::Main")->children().front());
    // These kinds are fetched through members of the account or of its view and then added to the
    // map.
    objects.emplace(Kind::Collection, com::Get(account, 416).AsObject());
    objects.emplace(Kind::NamedValue, com::Get(account, 418).AsObject());
    objects.emplace(Kind::StateMachineOwner, com::Get(account, 12790).AsObject());
    objects.emplace(Kind::Property, com::Get(com::Get(account, 122).AsObject().Get(), 203, std::int16_t{1}).AsObject());
    objects.emplace(Kind::FillColor, com::Get(view, 206).AsObject());
    objects.emplace(Kind::LineColor, com::Get(view, 208).AsObject());
    objects.emplace(Kind::Font, com::Get(view, 12493).AsObject());
    // Holds the objects that stand for a node, to be tried wherever a row wants an object
    // argument.
    std::vector<com::IDispatch*> candidates;
    for (auto& [candidateKind, object] : objects)
      if (NodeOf(object.Get())) candidates.push_back(object.Get());
    // at throws when the sample has no object of this kind, so the gap cannot pass unnoticed.
    com::IDispatch* target = objects.at(kind).Get();
    for (const MemberRow* row : RowsOf(kind)) {
      // Member 212 closes the application, and calls made after that fail as disconnected.
      if (kind == Kind::Application && (row->dispid == 212 || row->dispid == 215)) continue;
      for (const bool put : {false, true}) {
        // A row that can be both read and written is called twice, once in each pass.
        if (put ? !(row->access & kPut) : !(row->access & (kGet | kMethod))) continue;
        const std::string where = std::string(KindText(kind)) + " " + std::to_string(row->dispid);
        std::vector<Variant> args;
        // A put takes one value, of the kind the row returns when read. Other calls take the
        // arguments the row lists.
        for (std::size_t i = 0; i < (put ? 1u : row->argCount); ++i) {
          switch (put ? row->result : row->args[i]) {
            case ValueKind::Text: args.emplace_back(u"PublicAccess"); break;
            case ValueKind::Bool: args.emplace_back(true); break;
            case ValueKind::Short: args.emplace_back(std::int16_t{1}); break;
            case ValueKind::Long: args.emplace_back(std::int32_t{1}); break;
            case ValueKind::Double: args.emplace_back(1.0); break;
            case ValueKind::Object: args.emplace_back(candidates.front()); break;
            case ValueKind::None: break;
          }
        }
        const com::WORD flags = put ? com::DISPATCH_PROPERTYPUT
                                    : (row->access & kGet ? com::DISPATCH_PROPERTYGET : com::DISPATCH_METHOD);
        RawCall call{};
        // The table says only that an argument is an object, not of which kind. Each argument
        // starts as the first candidate, and a type mismatch swaps the one it points at for
        // another. With 10 candidates and 2 arguments at most 21 calls are made. Without arguments
        // there is one.
        for (std::size_t attempt = 0; attempt <= candidates.size() * args.size(); ++attempt) {
          call = Raw(target, row->dispid, flags, args);
          // An index outside the arguments also ends the search, which keeps the subtraction below
          // in range. Of 3 arguments, error index 0 replaces args[2].
          if (call.hr != com::DISP_E_TYPEMISMATCH || call.argumentError >= args.size()) break;
          // puArgErr counts in the reversed order of rgvarg.
          args[args.size() - 1 - call.argumentError] = Variant(candidates[(attempt + 1) % candidates.size()]);
        }
        ++called;
        // These three codes would mean that the dispatch table and the member table disagree.
        // Other failures are accepted, because the argument values are arbitrary and a member may
        // refuse them.
        EXPECT_NE(call.hr, com::DISP_E_MEMBERNOTFOUND) << where;
        EXPECT_NE(call.hr, com::DISP_E_BADPARAMCOUNT) << where;
        EXPECT_NE(call.hr, com::DISP_E_TYPEMISMATCH) << where;
        if (call.hr == com::S_OK && !put) {
          const com::VARTYPE expected = row->result == ValueKind::Text    ? com::VT_BSTR
                                        : row->result == ValueKind::Bool  ? com::VT_BOOL
                                        : row->result == ValueKind::Short ? com::VT_I2
                                        : row->result == ValueKind::Object ? com::VT_DISPATCH
                                                                           : com::VT_EMPTY;
          EXPECT_EQ(call.result.Type(), expected) << where;
        }
      }
    }
  }
  // Shows that the loops really ran: the calls must outnumber the rows of the table.
  EXPECT_GT(called, MemberTable().size());
}

TEST(AutomationTest, BadCallsGiveTheirCodes) {
  Fixture f = rose_test::BuildSample();
  // A second application. Its model is a real item, but it must be refused as an argument to a
  // member of the first.
  Fixture other;
  auto* cls = static_cast<com::IDispatch*>(f.find("Logical View::Banking::Account"));
  EXPECT_EQ(Raw(cls, 9999, com::DISPATCH_PROPERTYGET, {}).hr, com::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Raw(cls, 427, com::DISPATCH_METHOD, {Variant(u"op")}).hr, com::DISP_E_BADPARAMCOUNT);
  RawCall mismatch = Raw(cls, 12522, com::DISPATCH_METHOD, {Variant(other.modelObject())});
  EXPECT_EQ(mismatch.hr, com::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(mismatch.argumentError, 0u);
  ComPtr<com::IDispatch> list = com::Get(cls, 416).AsObject();
  // A collection is an automation object too, but not the kind of item this member takes.
  EXPECT_EQ(Raw(cls, 12522, com::DISPATCH_METHOD, {Variant(list.Get())}).hr, com::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Raw(list.Get(), 203, com::DISPATCH_PROPERTYGET, {Variant(std::int16_t{9})}).hr, com::DISP_E_EXCEPTION);
  ComPtr<com::IDispatch> access = com::Get(cls, 418).AsObject();
  RawCall refused = Raw(access.Get(), 203, com::DISPATCH_PROPERTYPUT, {Variant(u"FriendAccess")});
  EXPECT_EQ(refused.hr, com::DISP_E_EXCEPTION);
  // The outer code says only that the member raised an error. The reason is in the exception
  // record.
  EXPECT_EQ(refused.exception.scode, com::E_INVALIDARG);
  // The same refused put through the client helper, which turns the code into an exception and
  // keeps the description.
  try {
    com::Put(access.Get(), 203, Variant(u"FriendAccess"));
    ADD_FAILURE();
  } catch (const com::AutomationError& error) {
    EXPECT_NE(com::ToUtf8(error.description()).find("access"), std::string::npos);
  }
  // Flags arrive as I4 -1/0 and colours as doubles.
  com::Put(cls, 412, Variant(std::int32_t{0}));
  EXPECT_FALSE(com::Get(cls, 412).AsBool());
}

TEST(AutomationTest, AnItemOutlivesItsCollectionAndApplication) {
  ComPtr<com::IDispatch> kept;
  {
    Fixture f = rose_test::BuildSample();
    ComPtr<com::IDispatch> list = com::Get(com::Get(f.app(), 211).AsObject().Get(), 417).AsObject();
    // The fixture and both collections go at the end of this block, so kept alone has to hold the
    // application's data.
    kept = com::Get(com::Get(list.Get(), 414).AsObject().Get(), 203, std::int16_t{1}).AsObject();
  }
  EXPECT_EQ(Text(com::Get(kept.Get(), 12555)), "Logical View::Banking");
  ComPtr<com::IDispatch> classes = com::Get(kept.Get(), 413).AsObject();
  kept = {};  // the snapshot alone keeps the application alive
  ComPtr<com::IDispatch> account = com::Get(classes.Get(), 203, std::int16_t{1}).AsObject();
  classes = {};
  EXPECT_EQ(Text(com::Get(account.Get(), 100)), "Account");
  // Climbs three steps from Account: to Banking, to the logical view and then to nothing, so the
  // last result is null.
  ComPtr<com::IDispatch> model = com::Get(com::Get(com::Get(account.Get(), 415).AsObject().Get(), 415).AsObject().Get(), 415).AsObject();
  EXPECT_EQ(model.Get(), nullptr);
}

TEST(AutomationTest, CreationThroughTheClassObjectAndTheRunningObject) {
  com::registry::ScopedRegistry registry;
  ASSERT_EQ(RegisterApplicationClass(), com::S_OK);
  ComPtr<com::IDispatch> app;
  ASSERT_EQ(com::CreateByProgId(u"Rose.Application", app), com::S_OK);
  EXPECT_EQ(Text(com::Get(app.Get(), 231)), "7.0.9420.17");
  EXPECT_EQ(NodeOf(app.Get())->arena().calls().source, Source::ClassObject);
  EXPECT_EQ(com::registry::EnumKeys(com::HKEY_CLASSES_ROOT, u"").size(), 0u);  // nothing in the file

  // Set after registration and still used by the next object, so the version is read on creation.
  com::registry::SetValue(com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\RoseStandin", u"Version", u"7.1.0.1");
  ComPtr<com::IDispatch> newer;
  ASSERT_EQ(com::CreateByProgId(u"Rose.Application", newer), com::S_OK);
  EXPECT_EQ(Text(com::Get(newer.Get(), 231)), "7.1.0.1");

  Fixture fixture;
  fixture.version("6.5.9232.10");
  ArenaRef shared = fixture.share();
  // Replaces the default creation with a function that hands out the fixture's arena. The lambda
  // has its own copy of the reference, so the arena lives as long as the registration holds it.
  RegisterApplicationClass([shared] { return shared; });
  ComPtr<com::IDispatch> given;
  ASSERT_EQ(com::CreateByProgId(u"Rose.Application", given), com::S_OK);
  // The same application object comes back, not a new one like the two before it.
  EXPECT_EQ(given.Get(), fixture.app());
  // The next creation must fail with this very code, which the activation call passes on
  // unchanged.
  FailCreation(com::E_OUTOFMEMORY);
  ComPtr<com::IDispatch> failed;
  EXPECT_EQ(com::CreateByProgId(u"Rose.Application", failed), com::E_OUTOFMEMORY);
  Unregister();
  EXPECT_NE(com::CreateByProgId(u"Rose.Application", failed), com::S_OK);

  com::CLSID clsid{};
  ASSERT_EQ(com::CLSIDFromProgID(u"Rose.Application", &clsid), com::CO_E_CLASSSTRING);
  com::IUnknown* running = nullptr;
  // Registering the class does not make an object running. That takes RegisterActive, and
  // RevokeActive undoes it.
  EXPECT_EQ(com::GetActiveObject(com::CLSID_Application, nullptr, &running), com::MK_E_UNAVAILABLE);
  ASSERT_EQ(RegisterActive(fixture.arena()), com::S_OK);
  ASSERT_EQ(com::GetActiveObject(com::CLSID_Application, nullptr, &running), com::S_OK);
  EXPECT_EQ(NodeOf(running), &fixture.arena().application());
  // GetActiveObject hands over a reference, which the raw pointer has to give back itself.
  running->Release();
  EXPECT_EQ(fixture.arena().calls().source, Source::RunningObject);
  RevokeActive(fixture.arena());
  EXPECT_EQ(com::GetActiveObject(com::CLSID_Application, nullptr, &running), com::MK_E_UNAVAILABLE);
}

TEST(AutomationTest, AfterClosingCallsFailAndInspectionWorks) {
  Fixture f = rose_test::BuildSample();
  f.logCalls();
  ComPtr<com::IDispatch> model = com::Get(f.app(), 211).AsObject();
  // Closes the application while model is still held, so the calls below use an object that
  // outlives the session.
  com::Call(f.app(), 212);
  EXPECT_EQ(Raw(model.Get(), 417, com::DISPATCH_PROPERTYGET, {}).hr, com::RPC_E_DISCONNECTED);
  com::LPOLESTR name = const_cast<com::LPOLESTR>(u"Stereotype");
  com::DISPID id = 0;
  EXPECT_EQ(model->GetIDsOfNames(com::IID_IUnknown, &name, 1, 0, &id), com::RPC_E_DISCONNECTED);
  void* out = nullptr;
  // Identity still works after closing, so a client can go on asking for interfaces and releasing
  // them.
  EXPECT_EQ(model->QueryInterface(com::IID_Model, &out), com::S_OK);
  static_cast<com::IUnknown*>(out)->Release();
  // The test reads the arena directly, without automation, so closing does not get in the way.
  EXPECT_EQ(f.arena().logicalView().name(), "Logical View");
  EXPECT_EQ(f.arena().calls().closes, 1);
  // The closing call is still the last entry, so the calls refused after it were not logged.
  EXPECT_EQ(f.log().back().dispid, 212);
}

// A link is held by its first object only, as a file keeps it: walking every object's links
// meets each link once.
TEST(AutomationTest, AnObjectListsTheLinksItHolds) {
  Fixture f = rose_test::BuildSample();
  // Counts the links in the collection the object itself returns. One link joins the two objects,
  // and the counts 1 and 0 show that only teller holds it.
  const auto links = [&](const char* object) {
    Node& node = *f.find(std::string("Logical View::Banking::Open account::") + object);
    return com::Get(com::Get(static_cast<com::IDispatch*>(&node), 416).AsObject().Get(), 202).AsI4();
  };
  EXPECT_EQ(links("teller"), 1);
  EXPECT_EQ(links("account"), 0);
}

}  // namespace
