/*
 * Builds first-pass UML objects through COM activation and gives second-pass cases a Rose fixture
 * to import into. The builders that place an element make it with Make, query the owner for the
 * interface that holds the right collection, add the element there and return it so the case can
 * go on decorating it. Failures are recorded with EXPECT and do not stop the case. The import
 * state is reached through palmund::State() and outlasts a single case, so the order matters:
 * SetUp creates the fixture, StartSecondPass points the state at its objects, and TearDown clears
 * those pointers before the fixture goes.
 */
#include "import_support.hpp"

#include "rose_import/support/import_state.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/rose/automation.hpp>
#include <platform/win/message_box.hpp>

#include <cstdlib>

namespace palmund_test {

using platform::com::Bstr;
using platform::com::S_OK;
using platform::com::ToUtf16;

std::string Utf8(std::u16string_view text) { return platform::com::ToUtf8(text); }

namespace {
// The result owns the string, and Get() only lends its pointer. Used as Text(id).Get() inside a
// call, the temporary lives until the full expression ends, so the pointer must not be kept beyond
// that call.
Bstr Text(std::string_view text) { return Bstr(ToUtf16(text)); }
}  // namespace

ComPtr<IUMLModelElement> Uml::Make(std::string_view umlClass, std::string_view id, std::string_view name) {
  ComPtr<IUMLModelElement> element;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow." + ToUtf16(umlClass), element), S_OK) << umlClass;
  // EXPECT_EQ carries on after a failure, and ASSERT_EQ cannot be used in a function that returns
  // a value. This check is what keeps the setters below from going through a null pointer.
  if (!element) return element;
  EXPECT_EQ(element->put_xid(Text(id).Get()), S_OK);
  EXPECT_EQ(element->put_name(Text(name).Get()), S_OK);
  return element;
}

ComPtr<IUMLModelElement> Uml::Owned(IUMLModelElement* owner, std::string_view umlClass, std::string_view id,
                                    std::string_view name) {
  ComPtr<IUMLModelElement> element = Make(umlClass, id, name);
  ComPtr<lissow::IUMLNamespace> ns;
  // The raw pointer is wrapped only to reach As, which asks the owner for the interface that has
  // the collection. An owner that is not a namespace fails here.
  EXPECT_EQ(ComPtr<IUMLModelElement>(owner).As(ns), S_OK);
  ComPtr<lissow::IUMLObjectCollection> owned;
  EXPECT_EQ(ns->get_ownedElements(owned.Out()), S_OK);
  EXPECT_EQ(owned->Add(element.Get()), S_OK);
  return element;
}

ComPtr<IUMLModelElement> Uml::Feature(IUMLModelElement* classifier, std::string_view umlClass, std::string_view id,
                                      std::string_view name) {
  ComPtr<IUMLModelElement> element = Make(umlClass, id, name);
  ComPtr<lissow::IUMLClassifier> owner;
  EXPECT_EQ(ComPtr<IUMLModelElement>(classifier).As(owner), S_OK);
  ComPtr<lissow::IUMLObjectCollection> features;
  EXPECT_EQ(owner->get_features(features.Out()), S_OK);
  EXPECT_EQ(features->Add(element.Get()), S_OK);
  return element;
}

ComPtr<IUMLModelElement> Uml::Parameter(IUMLModelElement* operation, std::string_view id, std::string_view name,
                                        std::string_view kind, std::string_view typeId) {
  ComPtr<IUMLModelElement> element = Make("UMLParameter", id, name);
  ComPtr<lissow::IUMLParameter> parameter = As<lissow::IUMLParameter>(element);
  EXPECT_EQ(parameter->put_kind(Text(kind).Get()), S_OK);
  // An empty type id leaves the reference unset, which is not the same as setting a reference to
  // an empty id.
  if (!typeId.empty()) {
    EXPECT_EQ(parameter->SetTypeRef(Text(typeId).Get()), S_OK);
  }
  ComPtr<lissow::IUMLOperation> owner;
  EXPECT_EQ(ComPtr<IUMLModelElement>(operation).As(owner), S_OK);
  ComPtr<lissow::IUMLObjectCollection> parameters;
  EXPECT_EQ(owner->get_parameters(parameters.Out()), S_OK);
  EXPECT_EQ(parameters->Add(element.Get()), S_OK);
  return element;
}

ComPtr<IUMLModelElement> Uml::End(IUMLModelElement* association, std::string_view id, std::string_view name,
                                  std::string_view typeId) {
  ComPtr<IUMLModelElement> element = Make("UMLAssociationEnd", id, name);
  // The end is tied to its classifier by id text alone, so no pointer to the classifier is needed
  // here.
  EXPECT_EQ(As<lissow::IUMLAssociationEnd>(element)->SetType2Ref(Text(typeId).Get()), S_OK);
  ComPtr<lissow::IUMLAssociation> owner;
  EXPECT_EQ(ComPtr<IUMLModelElement>(association).As(owner), S_OK);
  ComPtr<lissow::IUMLObjectCollection> connections;
  EXPECT_EQ(owner->get_connections(connections.Out()), S_OK);
  EXPECT_EQ(connections->Add(element.Get()), S_OK);
  return element;
}

void Uml::Tag(IUMLModelElement* element, std::string_view tag, std::string_view value) {
  ComPtr<lissow::IUMLTaggedValue> pair;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLTaggedValue", pair), S_OK);
  EXPECT_EQ(pair->put_tag(Text(tag).Get()), S_OK);
  EXPECT_EQ(pair->put_value(Text(value).Get()), S_OK);
  ComPtr<lissow::IUMLSimpleCollection> values;
  EXPECT_EQ(element->get_taggedValues(values.Out()), S_OK);
  EXPECT_EQ(values->Add(pair.Get()), S_OK);
}

void Uml::Visibility(IUMLModelElement* element, std::string_view visibility) {
  EXPECT_EQ(element->put_elementVisibility(Text(visibility).Get()), S_OK);
}

void Uml::Stereotype(IUMLModelElement* holder, IUMLModelElement* element, std::string_view name) {
  // The id is derived from the name, so "call" gives "st.call". The element is created under the
  // holder with that id, and the stereotyped element then refers to it by the same text. Each call
  // creates a new stereotype, so a repeated name repeats the id.
  const std::string id = "st." + std::string(name);
  Owned(holder, "UMLStereotype", id, name);
  ComPtr<lissow::IUMLReferenceCollection> stereotypes;
  EXPECT_EQ(element->get_stereotypes(stereotypes.Out()), S_OK);
  EXPECT_EQ(stereotypes->AddRefTo(Text(id).Get()), S_OK);
}

void Uml::Multiplicity(IUMLModelElement* holder, std::int32_t lower, std::int32_t upper) {
  ComPtr<lissow::IUMLMultiplicity> multiplicity;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLMultiplicity", multiplicity), S_OK);
  EXPECT_EQ(multiplicity->put_lower(lower), S_OK);
  EXPECT_EQ(multiplicity->put_upper(upper), S_OK);
  ComPtr<lissow::IUMLAssociationEnd> end;
  // The holder may be an association end or a classifier role, and the query decides which. Its
  // result is compared without EXPECT because a refusal is the normal answer for a role, which is
  // handled after the block.
  if (ComPtr<IUMLModelElement>(holder).As(end) == S_OK) {
    EXPECT_EQ(end->SetMultiplicity(multiplicity.Get()), S_OK);
    return;
  }
  EXPECT_EQ(As<lissow::IUMLClassifierRole>(ComPtr<IUMLModelElement>(holder))->SetMultiplicity(multiplicity.Get()), S_OK);
}

ComPtr<lissow::IUMLExpression> Uml::Expression(std::string_view language, std::string_view body) {
  ComPtr<lissow::IUMLExpression> expression;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLExpression", expression), S_OK);
  EXPECT_EQ(expression->put_language(Text(language).Get()), S_OK);
  EXPECT_EQ(expression->put_body(Text(body).Get()), S_OK);
  return expression;
}

void ImportTest::SetUp() {
  // The variable is optional: getenv returns null when it is unset, and registry_ then stays as
  // constructed. Loading comes first so that the entries are in place for whatever is activated
  // from here on.
  if (const char* file = std::getenv("XMI_COM_REGISTRY")) registry_.Load(xmi_test::readFile(file));
  Pass1Test::SetUp();
  rose_ = std::make_unique<platform::rose::Fixture>("Imported");
}

void ImportTest::TearDown() {
  // The state would otherwise carry pointers to this fixture's objects into the next case. They
  // are released while the fixture still exists, and the base class is torn down last, in the
  // reverse of the order in SetUp.
  palmund::ImportState& state = palmund::State();
  state.roseApp.Reset();
  state.roseModel.Reset();
  state.roseUseCaseRoot.Reset();
  state.roseLogicalRoot.Reset();
  state.roseComponentRoot.Reset();
  model_.Reset();
  platform::rose::Unregister();
  rose_.reset();
  Pass1Test::TearDown();
}

void ImportTest::StartSecondPass(std::int16_t roseVersion) {
  palmund::ImportState& state = palmund::State();
  state.roseApp = ComPtr<platform::com::IDispatch>(rose_->app());
  state.roseModel = ComPtr<platform::com::IDispatch>(rose_->modelObject());
  state.roseVersion = roseVersion;
  // LoadSymbols sets these same delimiters, but a case that builds its objects directly does not
  // run it, so they are set by hand.
  state.openDelim = u"{";
  state.closeDelim = u"}";
  state.roseLogicalRoot = ComPtr<platform::com::IDispatch>(&rose_->arena().logicalView());
  state.roseUseCaseRoot = ComPtr<platform::com::IDispatch>(&rose_->arena().useCaseView());
  state.roseComponentRoot = ComPtr<platform::com::IDispatch>(&rose_->arena().componentView());
  // Documents passed to the second pass have to use this same id, "model", on their top element to
  // name this object.
  model_ = Uml::Make("UMLModel", "model", "M");
  // Cleared first so that a failed query cannot leave the model of an earlier run in the state.
  state.umlModel.Reset();
  EXPECT_EQ(model_.As(state.umlModel), platform::com::S_OK);
}

std::string ImportTest::Boxes() {
  std::string boxes;
  // Keeps the text up to the first line break: "Warning: x\r\n\r\nGo on?" becomes "Warning: x\n".
  // Without a break, find gives npos and substr keeps the whole text.
  for (const std::u16string& text : BoxTexts()) boxes += Utf8(text.substr(0, text.find(u"\r\n"))) + "\n";
  return boxes;
}

}  // namespace palmund_test
