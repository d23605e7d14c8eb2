// A diagram's presentations in its Lissow collection, and a diagram that cannot make one.
#include "support.hpp"

#include <platform/com/registry.hpp>

#include <dlfcn.h>

namespace sarnec::test {
namespace {

using namespace platform::com;
using lissow::IUMLPresentation;

// A null pointer becomes "<null>", so a lookup that finds nothing can be compared as text like any
// other result and stays distinct from an empty id.
std::u16string IdOf(IUMLPresentation* presentation) {
  if (presentation == nullptr) return u"<null>";
  Bstr id;
  EXPECT_EQ(presentation->get_xid(id.Out()), S_OK);
  return std::u16string(id.View());
}

// The lookup must return S_OK even on a miss. Finding nothing shows as a null out pointer, which
// IdOf turns into "<null>".
std::u16string ModelPresentation(const ComPtr<_YelDiagram>& diagram, std::u16string_view modelId) {
  ComPtr<IUMLPresentation> found;
  EXPECT_EQ(diagram->GetModelPresentation(Text(modelId).Get(), found.Out()), S_OK);
  return IdOf(found.Get());
}

HRESULT Add(const ComPtr<_YelDiagram>& diagram, const Presentation& p) {
  // AddPresentation takes the address of an interface pointer, so a local holds one. It borrows
  // the reference that p keeps.
  IUMLPresentation* pointer = p.presentation.Get();
  return diagram->AddPresentation(&pointer);
}

LONG Count(const ComPtr<_YelDiagram>& diagram) {
  // Starting at -1 keeps a call that succeeds without writing the count from passing for an empty
  // diagram.
  LONG count = -1;
  EXPECT_EQ(diagram->CountPresentations(&count), S_OK);
  return count;
}

TEST(Presentations, ANewDiagramHasNone) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  EXPECT_EQ(Count(diagram), 0);
  EXPECT_EQ(ModelPresentation(diagram, u"M.1"), u"<null>");
  EXPECT_EQ(ModelPresentation(diagram, u""), u"<null>");
}

TEST(Presentations, LookUpByModelElementAndByOwnId) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  const Presentation first = MakePresentation(u"P.1", u"M.1");
  const Presentation second = MakePresentation(u"P.2", u"M.1");
  // Its own id "M.1x" begins with another presentation's model id, so a lookup that matched
  // prefixes or mixed the two kinds of id would show up below.
  const Presentation other = MakePresentation(u"M.1x", u"M.2");
  const Presentation unmodelled = MakePresentation(u"P.4", u"");
  // The order of adding fixes the numbers used below: unmodelled is 1, P.1 is 2, P.2 is 3 and M.1x
  // is 4.
  for (const Presentation* p : {&unmodelled, &first, &second, &other}) ASSERT_EQ(Add(diagram, *p), S_OK);
  EXPECT_EQ(Count(diagram), 4);

  EXPECT_EQ(ModelPresentation(diagram, u"M.1"), u"P.1");  // the one added first
  EXPECT_EQ(ModelPresentation(diagram, u"M.2"), u"M.1x");
  EXPECT_EQ(ModelPresentation(diagram, u"m.1"), u"<null>");  // exact comparison
  EXPECT_EQ(ModelPresentation(diagram, u""), u"<null>");    // no model element has an empty id
  // "P.1" is a presentation's own id, and this lookup compares model ids only.
  EXPECT_EQ(ModelPresentation(diagram, u"P.1"), u"<null>");

  // Numbers count from 1 in either integer width, and a string is matched against a presentation's
  // own id. So "M.2", which is only a model id, finds nothing, and neither does 5 with four
  // presentations added.
  const struct {
    Variant index;
    std::u16string expected;
  } cases[] = {{Variant(std::int32_t{2}), u"P.1"}, {Variant(std::int16_t{4}), u"M.1x"},
               {Variant(u"P.2"), u"P.2"},        {Variant(u"M.1x"), u"M.1x"},
               {Variant(u"M.2"), u"<null>"},     {Variant(std::int32_t{5}), u"<null>"}};
  for (const auto& c : cases) {
    // The cases are const while GetPresentation takes a plain VARIANT*, so each round works on a
    // copy.
    Variant index(c.index);
    Variant byReference;
    // The wrapper only points at index, so index has to outlive it. Both forms must give the same
    // result.
    byReference.vt = VT_BYREF | VT_VARIANT;
    byReference.pvarVal = &index;
    for (VARIANT* given : {static_cast<VARIANT*>(&index), static_cast<VARIANT*>(&byReference)}) {
      ComPtr<IUMLPresentation> found;
      EXPECT_EQ(diagram->GetPresentation(given, found.Out()), S_OK);
      EXPECT_EQ(IdOf(found.Get()), c.expected);
    }
  }
  Variant wrongType(1.5);
  ComPtr<IUMLPresentation> found;
  // A floating-point index is an error here, not a miss and not a number to be rounded.
  EXPECT_TRUE(FAILED(diagram->GetPresentation(&wrongType, found.Out())));
  // With two bad arguments at once, the null out pointer decides the result: E_POINTER, not the
  // error for the index type.
  EXPECT_EQ(diagram->GetPresentation(&wrongType, nullptr), E_POINTER);
  EXPECT_EQ(diagram->GetModelPresentation(Text(u"M.1").Get(), nullptr), E_POINTER);
}

TEST(Presentations, RemovalByNumberKeyAndReferenceAboveTheCountRemovesNothing) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  const Presentation a = MakePresentation(u"A", u"M.A");
  const Presentation b = MakePresentation(u"B", u"M.B");
  const Presentation c = MakePresentation(u"C", u"M.C");
  for (const Presentation* p : {&a, &b, &c}) ASSERT_EQ(Add(diagram, *p), S_OK);
  Variant above(std::int32_t{4});
  EXPECT_EQ(diagram->RemovePresentation(&above), S_OK);
  EXPECT_EQ(Count(diagram), 3);
  // Removing "B" by key moves C from number 3 to number 2. Number 1 is then still A, and removing
  // it leaves only C.
  Variant key(u"B");
  Variant byReference;
  byReference.vt = VT_BYREF | VT_VARIANT;
  byReference.pvarVal = &key;
  EXPECT_EQ(diagram->RemovePresentation(&byReference), S_OK);
  EXPECT_EQ(Count(diagram), 2);
  Variant first(std::int32_t{1});
  EXPECT_EQ(diagram->RemovePresentation(&first), S_OK);
  EXPECT_EQ(Count(diagram), 1);
  EXPECT_EQ(ModelPresentation(diagram, u"M.C"), u"C");
  EXPECT_EQ(ModelPresentation(diagram, u"M.A"), u"<null>");
  EXPECT_EQ(diagram->RemovePresentation(nullptr), E_POINTER);
}

// A by-reference index that refers to itself is refused, not followed without end.
TEST(Presentations, AnIndexThatRefersToItselfIsATypeMismatch) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  const Presentation a = MakePresentation(u"A", u"M.A");
  ASSERT_EQ(Add(diagram, a), S_OK);
  Variant itself;
  itself.vt = VT_BYREF | VT_VARIANT;
  itself.pvarVal = &itself;
  ComPtr<IUMLPresentation> found;
  EXPECT_EQ(diagram->GetPresentation(&itself, found.Out()), DISP_E_TYPEMISMATCH);
  // The refusal must also leave the out pointer null.
  EXPECT_FALSE(found);
  EXPECT_EQ(diagram->RemovePresentation(&itself), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Count(diagram), 1);
  // VariantInit sets the type back to empty without following the pointer, so the destructor never
  // meets a variant that refers to itself.
  VariantInit(&itself);
}

TEST(Presentations, RefusedArgumentsAddNothing) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  // The model id is valid here, so the empty own id is the only ground for refusal.
  const Presentation withoutId = MakePresentation(u"", u"M.1");
  EXPECT_TRUE(FAILED(Add(diagram, withoutId)));
  IUMLPresentation* none = nullptr;
  EXPECT_EQ(diagram->AddPresentation(&none), E_INVALIDARG);
  EXPECT_EQ(diagram->AddPresentation(nullptr), E_INVALIDARG);
  auto notAPresentation = Create<IUnknown>(u"Lissow.UMLClass");
  // The cast changes only the static type. The object behind the pointer is a class element, so
  // the diagram has to ask the object itself what it supports.
  auto disguised = reinterpret_cast<IUMLPresentation*>(notAPresentation.Get());
  EXPECT_EQ(diagram->AddPresentation(&disguised), E_INVALIDARG);
  EXPECT_EQ(Count(diagram), 0);
  EXPECT_EQ(diagram->CountPresentations(nullptr), E_POINTER);
}

TEST(Presentations, OneWhoseModelIsNoLongerRegisteredIsPassedOver) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  Presentation dangling = MakePresentation(u"P.gone", u"M.gone");
  const Presentation live = MakePresentation(u"P.live", u"M.live");
  // The dangling one goes in first, so a search from the front meets it before the live one and
  // has to carry on past it.
  ASSERT_EQ(Add(diagram, dangling), S_OK);
  ASSERT_EQ(Add(diagram, live), S_OK);
  dangling.keeper.Reset();  // takes M.gone out of the element registry
  // The local reference has to go as well as the keeper, or the element itself would stay alive.
  dangling.model.Reset();
  ComPtr<lissow::IUMLModelElement> model;
  // Confirms the setup: asking the presentation for its model now fails, and the lookups below
  // must not pass that failure on.
  ASSERT_TRUE(FAILED(dangling.presentation->GetModel(model.Out())));
  EXPECT_EQ(ModelPresentation(diagram, u"M.gone"), u"<null>");
  EXPECT_EQ(ModelPresentation(diagram, u"M.live"), u"P.live");
}

TEST(Creation, ADiagramFailsWithTheCollectionsErrorWhenLissowIsNotRegistered) {
  registry::ScopedRegistry empty;  // neither server is registered here
  // The class object comes from the loaded server itself.
  ComPtr<IClassFactory> factory;
  using GetClassObject = HRESULT (*)(const CLSID&, const IID&, void**);
  // RTLD_NOLOAD yields a handle only if the server is already loaded, which the global environment
  // sees to. The dlclose below drops just this extra reference, so factory stays usable.
  void* library = dlopen(LibraryPath("Sarnec").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto get = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
  ASSERT_EQ(get(CLSID_YelDiagram, IID_IClassFactory, factory.OutVoid()), S_OK);
  dlclose(library);
  ComPtr<_YelDiagram> diagram;
  ComPtr<IUnknown> probe;
  // The same failing activation is made directly, so the test compares against whatever error it
  // gives and does not fix a code of its own.
  const HRESULT expected =
      CoCreateInstance(lissow::CLSID_UMLObjectCollection, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, probe.OutVoid());
  ASSERT_TRUE(FAILED(expected));
  EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<_YelDiagram>(), diagram.OutVoid()), expected);
  EXPECT_FALSE(diagram);
  // Asking for the base interface must fail with the same error, since the object cannot be built
  // whichever interface is wanted.
  ComPtr<_YelModelElement> element;
  EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<_YelModelElement>(), element.OutVoid()), expected);
}

}  // namespace
}  // namespace sarnec::test
