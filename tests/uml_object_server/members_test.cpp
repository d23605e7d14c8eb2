// The member kinds: references in their four variants, value sets, defaults, booleans, held
// objects, and the type test and interfaces that every element answers.
#include "support.hpp"

#include <string>

namespace lissow::test {
namespace {

using platform::com::E_INVALIDARG;
using platform::com::E_NOINTERFACE;
using platform::com::E_POINTER;
using platform::com::S_OK;

// A resolving getter given the id of a registered element of some class, or of none.
struct ReferenceCase {
  // Goes to SCOPED_TRACE, so a failed expectation inside the shared loop names the row it came
  // from.
  const char* what;
  // The setter only records the id. The test expects S_OK from it even for an id of the wrong
  // class or of nothing, and the verdict comes from get.
  HRESULT (*set)(IUnknown* owner, BSTR id);
  HRESULT (*get)(IUnknown* owner, IUMLModelElement** result);
  const char* owner;
  const char* target;  // nullptr: nothing registered under the id
  HRESULT result;
  // Kept apart from result because S_OK does not imply an element: the lenient rows succeed and
  // still hand back null.
  bool found;
};

template <class I, HRESULT (I::*member)(BSTR)>
HRESULT Set(IUnknown* owner, BSTR id) {
  // Passing the member pointer as a template argument turns each accessor into a plain function of
  // one common signature. That lets rows over unrelated interfaces share the set and get fields of
  // ReferenceCase.
  ComPtr<I> itf;
  // The owner class named in a row must answer I, since itf is dereferenced straight after this
  // query.
  ComPtr<IUnknown>(owner).As(itf);
  return (itf.Get()->*member)(id);
}
template <class I, HRESULT (I::*member)(IUMLModelElement**)>
HRESULT Get(IUnknown* owner, IUMLModelElement** result) {
  // Mirrors Set for the reading side. The reference written to result belongs to the caller, while
  // itf is released on return.
  ComPtr<I> itf;
  ComPtr<IUnknown>(owner).As(itf);
  return (itf.Get()->*member)(result);
}

// Each of these macros expands to two initializers, setter then getter, and so fills two
// neighbouring fields of ReferenceCase. The order must follow the struct's.
#define NAMESPACE &Set<IUMLModelElement, &IUMLModelElement::SetNamespaceRef>, &Get<IUMLModelElement, &IUMLModelElement::GetNamespace>
#define TEMPLATE &Set<IUMLModelElement, &IUMLModelElement::SetTemplateRef>, &Get<IUMLModelElement, &IUMLModelElement::GetTemplate>
#define OWNED &Set<IUMLElementOwnership, &IUMLElementOwnership::SetOwnedRef>, &Get<IUMLElementOwnership, &IUMLElementOwnership::GetOwned>
#define FEATURE_TYPE &Set<IUMLStructuralFeature, &IUMLStructuralFeature::SetTypeRef>, &Get<IUMLStructuralFeature, &IUMLStructuralFeature::GetType>
#define SPECIFICATION &Set<IUMLMethod, &IUMLMethod::SetSpecificationRef>, &Get<IUMLMethod, &IUMLMethod::GetSpecification>
#define REQUEST &Set<IUMLAction, &IUMLAction::SetRequestRef>, &Get<IUMLAction, &IUMLAction::GetRequest>
#define CONTEXT &Set<IUMLStateMachine, &IUMLStateMachine::SetContextRef>, &Get<IUMLStateMachine, &IUMLStateMachine::GetContext>
// An association end is reached through the Type2 pair, whereas FEATURE_TYPE above uses the plain
// Type pair of IUMLStructuralFeature.
#define END_TYPE &Set<IUMLAssociationEnd, &IUMLAssociationEnd::SetType2Ref>, &Get<IUMLAssociationEnd, &IUMLAssociationEnd::GetType2>
#define TARGET &Set<IUMLTransition, &IUMLTransition::SetTargetRef>, &Get<IUMLTransition, &IUMLTransition::GetTarget>
#define SENDER &Set<IUMLMessage, &IUMLMessage::SetSenderRef>, &Get<IUMLMessage, &IUMLMessage::GetSender>

// The variants differ in how a read answers a bad target. Strict gives E_INVALIDARG for a missing
// id and for a wrong class. Lenient gives S_OK with null for a wrong class but still E_INVALIDARG
// for a missing id. Untyped takes any model element and fails on a missing id or a presentation.
// Untyped lenient gives S_OK with null for both of those.
const ReferenceCase kReferences[] = {
    {"strict: a namespace by ancestry", NAMESPACE, "UMLClass", "UMLPackage", S_OK, true},
    {"strict: a class is a namespace", NAMESPACE, "UMLAttribute", "UMLClass", S_OK, true},
    {"strict: wrong class", NAMESPACE, "UMLClass", "UMLAttribute", E_INVALIDARG, false},
    {"strict: not registered", NAMESPACE, "UMLClass", nullptr, E_INVALIDARG, false},
    {"strict: a presentation is the wrong class", NAMESPACE, "UMLClass", "UMLPresentation", E_INVALIDARG, false},
    {"strict: second inner class", REQUEST, "UMLCallAction", "UMLOperation", S_OK, true},
    {"strict: signal is a request", REQUEST, "UMLSendAction", "UMLSignal", S_OK, true},
    {"strict: class is no request", REQUEST, "UMLAction", "UMLClass", E_INVALIDARG, false},
    {"strict: attribute is no operation", SPECIFICATION, "UMLMethod", "UMLAttribute", E_INVALIDARG, false},
    {"strict: vertex", TARGET, "UMLTransition", "UMLActionState", S_OK, true},
    {"strict: transition is no vertex", TARGET, "UMLTransition", "UMLTransition", E_INVALIDARG, false},
    {"strict: classifier role", SENDER, "UMLMessage", "UMLClassifierRole", S_OK, true},
    {"strict: class is no classifier role", SENDER, "UMLMessage", "UMLClass", E_INVALIDARG, false},
    {"lenient: package is no classifier", FEATURE_TYPE, "UMLAttribute", "UMLPackage", S_OK, false},
    {"lenient: data type", FEATURE_TYPE, "UMLAttribute", "UMLDataType", S_OK, true},
    {"lenient: not registered", FEATURE_TYPE, "UMLAttribute", nullptr, E_INVALIDARG, false},
    {"lenient: a presentation", END_TYPE, "UMLAssociationEnd", "UMLPresentation", S_OK, false},
    {"untyped: any class", CONTEXT, "UMLStateMachine", "UMLAttribute", S_OK, true},
    {"untyped: not registered", OWNED, "UMLElementOwnership", nullptr, E_INVALIDARG, false},
    {"untyped: a presentation is the wrong class", OWNED, "UMLElementOwnership", "UMLPresentation", E_INVALIDARG, false},
    {"untyped lenient: not registered", TEMPLATE, "UMLClass", nullptr, S_OK, false},
    {"untyped lenient: any class", TEMPLATE, "UMLClass", "UMLAttribute", S_OK, true},
    {"untyped lenient: a presentation", TEMPLATE, "UMLClass", "UMLPresentation", S_OK, false},
};

TEST(References, VariantsAndClassTests) {
  int number = 0;
  for (const ReferenceCase& c : kReferences) {
    SCOPED_TRACE(c.what);
    // A fresh id for each row, "ref.1", "ref.2" and so on, keeps a row that expects nothing
    // registered from finding the target of another row.
    const std::string id = "ref." + std::to_string(++number);
    ComPtr<IUnknown> owner = Create<IUnknown>(c.owner);
    // Declared outside the if so that the registration lasts until the end of the iteration and
    // covers the reads below.
    Registered target;
    if (c.target != nullptr) target = Register(c.target, id);
    ASSERT_EQ(c.set(owner.Get(), Text(id).Get()), S_OK);
    IUMLModelElement* found = reinterpret_cast<IUMLModelElement*>(&number);  // must be cleared
    // The class test and the lookup happen here, not in the setter. For the row with a
    // UMLAttribute as namespace, set returned S_OK and this call returns E_INVALIDARG.
    EXPECT_EQ(c.get(owner.Get(), &found), c.result);
    EXPECT_EQ(found != nullptr, c.found);
    if (found != nullptr) {
      // The getter returns a counted reference. Adopt takes it over without adding another, so it
      // is released when result leaves scope.
      const ComPtr<IUMLModelElement> result = ComPtr<IUMLModelElement>::Adopt(found);
      // Comparing addresses is enough because both sides are IUMLModelElement pointers; the getter
      // must return the registered object itself.
      EXPECT_EQ(result.Get(), target.element.Get());
    }
    // An empty id resolves to null in every variant.
    ASSERT_EQ(c.set(owner.Get(), Text("").Get()), S_OK);
    // After a row that found its target, found still holds that old address, so the null check
    // below also shows that the getter overwrites its output.
    EXPECT_EQ(c.get(owner.Get(), &found), S_OK);
    EXPECT_EQ(found, nullptr);
  }
}

TEST(References, ResolvedAtEachReadAndGoneWithTheCollection) {
  ComPtr<IUMLModelElement> owner = Create<IUMLModelElement>("UMLClass");
  // Setting an id that nothing is registered under succeeds, which allows references to be filled
  // in before their targets exist.
  ASSERT_EQ(owner->SetNamespaceRef(Text("later").Get()), S_OK);
  ComPtr<IUMLModelElement> found;
  EXPECT_EQ(owner->GetNamespace(found.Out()), E_INVALIDARG);
  {
    // The registration lives as long as ns. The owner is not touched in between, so the success
    // below shows that the stored id is looked up again at the read and the earlier failure was
    // not remembered.
    const Registered ns = Register("UMLNamespace", "later");
    EXPECT_EQ(owner->GetNamespace(found.Out()), S_OK);
    EXPECT_EQ(found.Get(), ns.element.Get());
  }
  // Drops the reference taken inside the block, so the test no longer holds the former target when
  // the last lookup runs.
  found.Reset();
  EXPECT_EQ(owner->GetNamespace(found.Out()), E_INVALIDARG);
  // The id "later" does not resolve at this point, which alone would give E_INVALIDARG. Getting
  // E_POINTER shows that the output pointer is checked first.
  EXPECT_EQ(owner->GetNamespace(nullptr), E_POINTER);
}

TEST(References, FindByIdSearchesTheWholeProcess) {
  // The model is created on its own and nothing is added to it, so whatever FindById returns was
  // found outside the model.
  ComPtr<IUMLModel> model = Create<IUMLModel>("UMLModel");
  const Registered first = Register("UMLClass", "twice");
  // Two elements of different classes share one id. The lookup does not fail on the duplicate; it
  // answers with the one registered first.
  const Registered second = Register("UMLPackage", "twice");
  ComPtr<IUMLModelElement> found;
  EXPECT_EQ(model->FindById(Text("twice").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), first.element.Get());
  EXPECT_EQ(model->FindById(Text("").Get(), found.Out()), E_INVALIDARG);
  // A null id is an invalid argument, unlike an unknown id, which the next call expects to succeed
  // with null.
  EXPECT_EQ(model->FindById(nullptr, found.Out()), E_INVALIDARG);
  EXPECT_EQ(model->FindById(Text("nobody").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), nullptr);
  const Registered shown = Register("UMLPresentation", "shown");
  // The id is registered, but a presentation is no model element. The answer is the same as for an
  // unknown id, so a caller cannot tell the two apart.
  EXPECT_EQ(model->FindById(Text("shown").Get(), found.Out()), S_OK);
  EXPECT_EQ(found.Get(), nullptr);
}

// A value-set property: its default, a literal it takes, one it refuses (keeping its value).
struct ValueSetCase {
  const char* owner;
  HRESULT (*put)(IUnknown*, BSTR);
  HRESULT (*get)(IUnknown*, BSTR*);
  // What a new element must read before anything is written to it.
  const char* initial;
  // Must differ from initial; with equal values the read after the put would pass even if the put
  // had done nothing.
  const char* accepted;
  // A null here marks a property that takes any string, and the test then skips the refusal
  // checks, including the one for a null BSTR.
  const char* refused;
};

template <class I, HRESULT (I::*member)(BSTR)>
HRESULT PutText(IUnknown* owner, BSTR value) {
  // Same adapter shape as Set and Get above: the property becomes a plain function that fits the
  // fields of ValueSetCase.
  ComPtr<I> itf;
  ComPtr<IUnknown>(owner).As(itf);
  return (itf.Get()->*member)(value);
}
template <class I, HRESULT (I::*member)(BSTR*)>
HRESULT GetText(IUnknown* owner, BSTR* value) {
  ComPtr<I> itf;
  ComPtr<IUnknown>(owner).As(itf);
  return (itf.Get()->*member)(value);
}
// Pastes one name onto put_ and get_, so both functions of a row address the same property of the
// same interface.
#define TEXT(I, name) &PutText<I, &I::put_##name>, &GetText<I, &I::get_##name>

// Several refused literals differ from a valid one only in case: "addonly" is refused where
// "addOnly" is accepted, so matching is exact. The sets also belong to each property: "Shared" is
// refused for aggregation yet stored by elementVisibility, which does no checking.
const ValueSetCase kValueSets[] = {
    {"UMLAssociationEnd", TEXT(IUMLAssociationEnd, aggregation), "none", "composite", "Shared"},
    {"UMLAssociationEnd", TEXT(IUMLAssociationEnd, targetScope), "instance", "classifier", "Instance"},
    {"UMLAssociationEnd", TEXT(IUMLAssociationEnd, changeable), "none", "frozen", ""},
    {"UMLAttribute", TEXT(IUMLStructuralFeature, targetScope), "instance", "classifier", "class"},
    {"UMLAttribute", TEXT(IUMLStructuralFeature, changeable), "none", "addOnly", "addonly"},
    {"UMLElementOwnership", TEXT(IUMLElementOwnership, visibility), "public", "protected", "package"},
    {"UMLElementReference", TEXT(IUMLElementReference, visibility), "public", "private", "Public"},
    {"UMLOperation", TEXT(IUMLOperation, concurrency), "sequential", "guarded", "parallel"},
    {"UMLParameter", TEXT(IUMLParameter, kind), "in", "return", "In"},
    {"UMLPseudoState", TEXT(IUMLPseudoState, kind), "initial", "shallowHistory", "history"},
    {"UMLCallAction", TEXT(IUMLCallAction, mode), "synchronous", "asynchronous", "async"},
    // Three properties hold such values but take any string.
    {"UMLClass", TEXT(IUMLModelElement, elementVisibility), "private", "Shared", nullptr},
    {"UMLOperation", TEXT(IUMLFeature, visibility), "private", "anything", nullptr},
    {"UMLAttribute", TEXT(IUMLFeature, ownerScope), "instance", "", nullptr},
};

TEST(ValueSets, DefaultsAcceptedAndRefusedLiterals) {
  for (const ValueSetCase& c : kValueSets) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.initial);
    ComPtr<IUnknown> owner = Create<IUnknown>(c.owner);
    Bstr value;
    // Has to come before the first put, as this is the only moment at which the default can be
    // seen.
    ASSERT_EQ(c.get(owner.Get(), value.Out()), S_OK);
    EXPECT_EQ(value.ToUtf8(), c.initial);
    EXPECT_EQ(c.put(owner.Get(), Text(c.accepted).Get()), S_OK);
    ASSERT_EQ(c.get(owner.Get(), value.Out()), S_OK);
    EXPECT_EQ(value.ToUtf8(), c.accepted);
    if (c.refused != nullptr) {
      EXPECT_EQ(c.put(owner.Get(), Text(c.refused).Get()), E_INVALIDARG);
      // A null string is refused by the checked properties, whereas put_name in the next test
      // accepts one.
      EXPECT_EQ(c.put(owner.Get(), nullptr), E_INVALIDARG);
      ASSERT_EQ(c.get(owner.Get(), value.Out()), S_OK);
      // Expecting accepted and not initial shows that a refused put neither stores its argument
      // nor falls back to the default.
      EXPECT_EQ(value.ToUtf8(), c.accepted);
    }
  }
}

TEST(Members, NewElementsReadTheirDefaults) {
  ComPtr<IUMLClass> cls = Create<IUMLClass>("UMLClass");
  Bstr text;
  // Starts at 7, which is neither of the boolean values 0 and -1, so the first read passes only if
  // the getter really writes.
  LONG flag = 7;
  EXPECT_EQ(cls->get_name(text.Out()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "");
  EXPECT_EQ(cls->get_isActive(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  ComPtr<IUMLOperation> operation = Create<IUMLOperation>("UMLOperation");
  EXPECT_EQ(operation->get_isQuery(&flag), S_OK);
  // Booleans read as 0 or -1 in a LONG, and isQuery is one that starts out true.
  EXPECT_EQ(flag, -1);
  ComPtr<IUMLMultiplicity> multiplicity = Create<IUMLMultiplicity>("UMLMultiplicity");
  // An integer property, not a boolean: -1 is an ordinary value here and is stored unchanged.
  EXPECT_EQ(multiplicity->put_upper(-1), S_OK);
  EXPECT_EQ(multiplicity->get_upper(&flag), S_OK);
  EXPECT_EQ(flag, -1);
  // The setter normalizes instead of storing the number: 5 goes in and -1 comes out. Callers must
  // not expect to read back the nonzero value they wrote.
  EXPECT_EQ(cls->put_isAbstract(5), S_OK);
  EXPECT_EQ(cls->get_isAbstract(&flag), S_OK);
  EXPECT_EQ(flag, -1);
  // Null is accepted for a plain string and the following read still succeeds, in contrast to the
  // value-set properties.
  EXPECT_EQ(cls->put_name(nullptr), S_OK);
  EXPECT_EQ(cls->get_name(text.Out()), S_OK);
  EXPECT_EQ(text.ToUtf8(), "");
  EXPECT_EQ(cls->get_name(nullptr), E_POINTER);
  EXPECT_EQ(cls->get_isActive(nullptr), E_POINTER);
}

TEST(Members, HeldObjectsAreQueriedKeptAndReleased) {
  ComPtr<IUMLAttribute> attribute = Create<IUMLAttribute>("UMLAttribute");
  ComPtr<IUMLMultiplicity> multiplicity = Create<IUMLMultiplicity>("UMLMultiplicity");
  ComPtr<IUMLMultiplicity> read;
  // An object that was never set reads as success with null, so callers must test the pointer and
  // not just the result code.
  EXPECT_EQ(attribute->GetMultiplicity(read.Out()), S_OK);
  EXPECT_EQ(read.Get(), nullptr);
  EXPECT_EQ(attribute->SetMultiplicity(multiplicity.Get()), S_OK);
  EXPECT_EQ(attribute->GetMultiplicity(read.Out()), S_OK);
  // The getter returns the very object that was given, not a copy, so changes made through either
  // pointer are shared.
  EXPECT_EQ(read.Get(), multiplicity.Get());
  // A pointer that does not answer the declared interface is refused; the held one stays.
  ComPtr<IUMLMultiplicity> wrong = ComPtr<IUMLMultiplicity>(
      reinterpret_cast<IUMLMultiplicity*>(Create<IUMLExpression>("UMLExpression").Get()));
  // The static type claims IUMLMultiplicity but the object is an expression. The refusal depends
  // on the setter querying the object for its interface instead of relying on the parameter type.
  EXPECT_EQ(attribute->SetMultiplicity(wrong.Get()), E_INVALIDARG);
  EXPECT_EQ(attribute->GetMultiplicity(read.Out()), S_OK);
  EXPECT_EQ(read.Get(), multiplicity.Get());
  // Null is a valid argument that clears the held object, unlike the wrong object above, which
  // leaves it in place.
  EXPECT_EQ(attribute->SetMultiplicity(nullptr), S_OK);
  EXPECT_EQ(attribute->GetMultiplicity(read.Out()), S_OK);
  EXPECT_EQ(read.Get(), nullptr);
  ComPtr<IUMLModelElement> tool = Create<IUMLModelElement>("UMLComment");
  // toolObject is declared as plain IUnknown, so an element of an arbitrary class can be held.
  EXPECT_EQ(attribute->put_toolObject(tool.Get()), S_OK);
  ComPtr<IUnknown> toolRead;
  EXPECT_EQ(attribute->get_toolObject(toolRead.Out()), S_OK);
  ComPtr<IUnknown> toolIdentity;
  // COM guarantees one fixed pointer only for IUnknown itself. The value read back is therefore
  // compared with the queried identity and not with the IUMLModelElement pointer that was put.
  tool.As(toolIdentity);
  EXPECT_EQ(toolRead.Get(), toolIdentity.Get());
}

TEST(TypeTests, NamesAncestorsAndInterfaces) {
  struct Case {
    const char* cls;
    const char* type;
    bool answer;
  };
  // Names match by exact case, so "umlclass" fails. Classes with two lines of ancestry must answer
  // for both: UMLSubsystem is a package and a classifier, and UMLAssociationClass is an
  // association and a namespace. A presentation is no model element, which is what the reference
  // tests rely on.
  const Case cases[] = {
      {"UMLClass", "UMLModelElement", true},     {"UMLClass", "umlclass", false},
      {"UMLClass", "UMLPackage", false},         {"UMLSubsystem", "UMLPackage", true},
      {"UMLSubsystem", "UMLClassifier", true},   {"UMLOperation", "UMLRequest", true},
      {"UMLSignal", "UMLRequest", true},         {"UMLException", "UMLGeneralizableElement", true},
      {"UMLAssociationClass", "UMLAssociation", true}, {"UMLAssociationClass", "UMLNamespace", true},
      {"UMLLinkObject", "UMLLink", true},        {"UMLLinkObject", "UMLInstance", true},
      {"UMLActivityState", "UMLState", true},    {"UMLObjectFlowState", "UMLSimpleState", true},
      {"UMLPresentation", "UMLModelElement", false}, {"UMLComment", "", false},
      {"UMLElement", "UMLElement", true},
  };
  for (const Case& c : cases) {
    ComPtr<IUnknown> object = Create<IUnknown>(c.cls);
    EXPECT_EQ(IsType(object.Get(), c.type), c.answer) << c.cls << " " << c.type;
  }
  ComPtr<IUMLElement> element = Create<IUMLElement>("UMLElement");
  // Starts at 1, a value the type test does not give as an answer, so reading 0 afterwards proves
  // that it was written.
  LONG answer = 1;
  // A null type name is no error: the call succeeds and answers false.
  EXPECT_EQ(element->IsUMLType(nullptr, &answer), S_OK);
  EXPECT_EQ(answer, 0);

  ComPtr<IUMLActivityModel> model = Create<IUMLActivityModel>("UMLActivityModel");
  ComPtr<IUMLModelElement> asModel;
  model.As(asModel);
  // The name comes from the object's own class, not from the interface it is asked through.
  EXPECT_EQ(TypeName(asModel.Get()), "UMLActivityModel");

  ComPtr<IUMLSubsystem> subsystem = Create<IUMLSubsystem>("UMLSubsystem");
  ComPtr<IUMLPackage> package;
  ComPtr<IUMLClassifier> classifier;
  EXPECT_EQ(subsystem.As(package), S_OK);
  EXPECT_EQ(subsystem.As(classifier), S_OK);
  ComPtr<IUnknown> a, b;
  package.As(a);
  // Package and classifier are separate branches of the subsystem's ancestry and may be different
  // pointers. Both must still lead to one IUnknown, which is how COM clients decide that two
  // pointers mean the same object.
  classifier.As(b);
  EXPECT_EQ(a.Get(), b.Get());
  ComPtr<IUMLPackage> notPackage;
  ComPtr<IUMLClass> cls = Create<IUMLClass>("UMLClass");
  EXPECT_EQ(cls.As(notPackage), E_NOINTERFACE);
  EXPECT_EQ(notPackage.Get(), nullptr);
  // Preset to a non-null address so the check below shows that a failed QueryInterface clears its
  // output, as COM requires.
  void* dispatch = &answer;
  EXPECT_EQ(cls->QueryInterface(platform::com::IID_IDispatch, &dispatch), E_NOINTERFACE);
  EXPECT_EQ(dispatch, nullptr);

  // One state through every ancestor interface.
  ComPtr<IUMLModelElement> asElement;
  cls.As(asElement);
  // Written through the ancestor interface and read through the derived one. Two copies of the
  // name, one for each interface, would make the read below miss the value.
  ASSERT_EQ(asElement->put_name(Text("Shared").Get()), S_OK);
  Bstr name;
  EXPECT_EQ(cls->get_name(name.Out()), S_OK);
  EXPECT_EQ(name.ToUtf8(), "Shared");
}

}  // namespace
}  // namespace lissow::test
