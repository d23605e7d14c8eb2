// Activity models from Rose 7.0: Rose objects for the classifier-in-states at the level of each
// object flow state, their persistence, and the object flows to and from action states.
#include "pass2_support.hpp"

#include "rose_import/pass2/activity_models.hpp"
#include "rose_import/pass2/state_machines.hpp"


namespace palmund_test {
namespace {

using platform::com::S_OK;

// Each object flow state has its own Rose object, so "pay" ends at the top level's OrderPaid.
constexpr const char* kHandle = R"(      StateMachine "Handle"
        Activity "Take"
          ObjectFlow "pay"
            client = @"Logical View::Clerk::Handle::Take"
            supplier = @"Logical View::Clerk::Handle::OrderPaid"
            state = @"Logical View::Clerk::Handle::Pack"
        Activity "Ship"
        State "Pack"
          StateMachine "PackStates"
            Activity "Wrap"
            Object "OrderPaid"
              class = @"Logical View::Order"
              persistence = 1
              ObjectFlow "wrap"
                client = @"Logical View::Clerk::Handle::Pack::PackStates::OrderPaid"
                supplier = @"Logical View::Clerk::Handle::Pack::PackStates::Wrap"
        Object "OrderPaid"
          class = @"Logical View::Order"
          persistence = 1
          ObjectFlow "send"
            client = @"Logical View::Clerk::Handle::OrderPaid"
            supplier = @"Logical View::Clerk::Handle::Ship"
        Object "Draft"
          class = @"Logical View::Order"
)";

// Package "Shop" with the class "Clerk" and its activity model "Handle": Take -> OrderPaid ->
// Ship at the top, Pack holding OrderPaid -> Wrap, and a third flow state typed by "Draft".
class ActivityModelTest : public RoseImportTest {
 protected:
  // The activity model's context c1 is the UML class linked to Rose's Clerk, and the expected
  // StateMachine "Handle" sits under that class. References are set as plain ids: cis1 names the
  // state s1 before that state is made, and an id with no element behind it is accepted too. A
  // mistyped id therefore does not fail here but shows up later, in the dump or in the messages.
  void SetUp() override {
    RoseImportTest::SetUp();
    auto logical = fixture_.logicalView();
    auto clerk = logical.cls("Clerk");
    logical.cls("Order");
    model_ = Make<lissow::IUMLModel>(u"UMLModel", u"m", u"Model");
    shop_ = Make<lissow::IUMLPackage>(u"UMLPackage", u"shop", u"Shop");
    Append(*Owned(*Face<lissow::IUMLNamespace>(model_)), shop_);
    auto cls = Make<lissow::IUMLClass>(u"UMLClass", u"c1", u"Clerk");
    Link(*cls, clerk.node());
    Add(cls);
    Add(Make<lissow::IUMLClass>(u"UMLClass", u"c2", u"Order"));
    // One classifier-in-state serves two flow states, o1 at the top and o2 inside Pack, so two
    // Rose objects named OrderPaid come out of it. Its in-state s1 is Pack, which the dump shows
    // as the state of "pay", the flow leading into the object; "send" and "wrap" lead out of one
    // and carry no state.
    auto paid = Make<lissow::IUMLClassifierInState>(u"UMLClassifierInState", u"cis1", u"OrderPaid");
    EXPECT_EQ(paid->SetTypeRef(Bstr(u"c2").Get()), S_OK);
    EXPECT_EQ(paid->SetInStateRef(Bstr(u"s1").Get()), S_OK);
    Tag(*Face<lissow::IUMLModelElement>(paid), u"persistence", u"static");
    Add(paid);
    auto draft = Make<lissow::IUMLClassifierInState>(u"UMLClassifierInState", u"cis2", u"Draft");
    EXPECT_EQ(draft->SetTypeRef(Bstr(u"c2").Get()), S_OK);
    // The capital S is the point: "static" on cis1 gives persistence = 1 in the expected dump,
    // while "Static" leaves Draft without a persistence line.
    Tag(*Face<lissow::IUMLModelElement>(draft), u"persistence", u"Static");
    Add(draft);

    activity_ = Make<lissow::IUMLActivityModel>(u"UMLActivityModel", u"am1", u"Handle");
    EXPECT_EQ(activity_->SetContextRef(Bstr(u"c1").Get()), S_OK);
    Add(activity_);
    auto top = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"top", u"top");
    EXPECT_EQ(activity_->put_top(Face<lissow::IUMLState>(top).Get()), S_OK);
    auto pack = Make<lissow::IUMLCompositeState>(u"UMLCompositeState", u"s1", u"Pack");
    Append(*SubStates(*top), Make<lissow::IUMLActionState>(u"UMLActionState", u"a1", u"Take"));
    Append(*SubStates(*top), FlowState(u"o1", u"cis1"));
    Append(*SubStates(*top), Make<lissow::IUMLActionState>(u"UMLActionState", u"a2", u"Ship"));
    Append(*SubStates(*top), pack);
    Append(*SubStates(*top), FlowState(u"o3", u"cis2"));
    Append(*SubStates(*pack), FlowState(u"o2", u"cis1"));
    Append(*SubStates(*pack), Make<lissow::IUMLActionState>(u"UMLActionState", u"a3", u"Wrap"));
    Flow(u"t1", u"pay", u"a1", u"o1");
    Flow(u"t2", u"send", u"o1", u"a2");
    Flow(u"t3", u"wrap", u"o2", u"a3");
    // This flow joins two objects and no action state, so the expected dump holds no ObjectFlow
    // for it. The test for older versions still expects it in the trace.
    Flow(u"t4", u"", u"o1", u"o3");
  }

  template <class T>
  void Add(const ComPtr<T>& element) {
    Append(*Owned(*Face<lissow::IUMLNamespace>(shop_)), element);
  }
  // The flow state itself has no name; the expected Rose object takes its name from the
  // classifier-in-state, as o1 becomes "OrderPaid" through cis1.
  ComPtr<lissow::IUMLObjectFlowState> FlowState(std::u16string_view xid, std::u16string_view typeState) {
    auto state = Make<lissow::IUMLObjectFlowState>(u"UMLObjectFlowState", xid, u"");
    EXPECT_EQ(state->SetTypeStateRef(Bstr(typeState).Get()), S_OK);
    return state;
  }
  // Puts every transition into the activity model's own collection, even t3, whose ends lie inside
  // Pack. The id is then also added to the source's outgoing list, and it is the transition that
  // supplies the source element for this. The target gets no matching incoming entry.
  void Flow(std::u16string_view xid, std::u16string_view name, std::u16string_view source,
            std::u16string_view target) {
    auto transition = Make<lissow::IUMLTransition>(u"UMLTransition", xid, name);
    EXPECT_EQ(transition->SetSourceRef(Bstr(source).Get()), S_OK);
    EXPECT_EQ(transition->SetTargetRef(Bstr(target).Get()), S_OK);
    ComPtr<lissow::IUMLObjectCollection> transitions;
    EXPECT_EQ(activity_->get_transitions(transitions.Out()), S_OK);
    Append(*transitions, transition);
    ComPtr<lissow::IUMLModelElement> from;
    EXPECT_EQ(transition->GetSource(from.Out()), S_OK);
    ComPtr<lissow::IUMLReferenceCollection> outgoing;
    EXPECT_EQ(Face<lissow::IUMLStateVertex>(from)->get_outgoing(outgoing.Out()), S_OK);
    EXPECT_EQ(outgoing->AddRefTo(Bstr(xid).Get()), S_OK);
  }
  // The first call takes the activity model itself, the two later ones the whole model as a
  // namespace. Flows come last because an ObjectFlow names an object as its client or supplier,
  // and the step before makes those objects.
  void RunSteps() {
    Traced([&] {
      palmund::StateMachine2(Face<lissow::IUMLStateMachine>(activity_).Get());
      auto ns = Face<lissow::IUMLNamespace>(model_);
      palmund::AddActivityModelClassifierInStates(ns.Get());
      palmund::AddActivityModelObjectFlowStates(ns.Get());
    });
  }
  ComPtr<lissow::IUMLState> Top() {
    ComPtr<lissow::IUMLState> top;
    EXPECT_EQ(activity_->get_top(top.Out()), S_OK);
    return top;
  }
  // Looks among the elements owned by the package, so it suits what Add put there, such as cis1,
  // and not the states inside the activity model. A failed lookup is recorded as a test failure
  // and yields null.
  rose::Node* ToolOf(std::u16string_view xid) {
    ComPtr<lissow::IUMLModelElement> element;
    EXPECT_EQ(Owned(*Face<lissow::IUMLNamespace>(shop_))->Item(platform::com::Variant(xid), element.Out()), S_OK);
    return element ? ToolNode(*element) : nullptr;
  }

  ComPtr<lissow::IUMLModel> model_;
  ComPtr<lissow::IUMLPackage> shop_;
  ComPtr<lissow::IUMLActivityModel> activity_;
};

TEST_F(ActivityModelTest, ObjectsAtTheirLevelAndFlowsBetweenActivitiesAndObjects) {
  RunSteps();
  const std::string dump = fixture_.dump();
  const std::size_t from = dump.find("      StateMachine \"Handle\"");
  ASSERT_NE(from, std::string::npos) << dump;
  // Cuts out the text between the state machine and the next class, so kHandle must match it to
  // the character, indentation included. If the class "Order" were not found, the cut would run to
  // the end of the dump and the comparison would fail.
  EXPECT_EQ(dump.substr(from, dump.find("    Class \"Order\"") - from), kHandle);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // Both o1 and o2 refer to cis1. Pack's o2 is handled after o1, so the node that remains is the
  // nested one.
  EXPECT_EQ(ToolOf(u"cis1"), fixture_.find("Logical View::Clerk::Handle::Pack::PackStates::OrderPaid"))
      << "the classifier-in-state keeps the last object made";
}

// The version is lowered after SetUp, so the same activity model is used as in the other tests.
TEST_F(ActivityModelTest, BelowSevenTheDispatchRunsNoStepAndTransitionsToFlowStatesAreTraced) {
  Version(65);
  // One line comes out per transition. For t4 both ends are flow states, and the line names the
  // target, so the target is tested ahead of the source.
  const std::string trace = Traced([&] { palmund::StateMachine2(Face<lissow::IUMLStateMachine>(activity_).Get()); });
  EXPECT_EQ(Lines(trace), (std::vector<std::string>{"*** Transition @ t1 target is Object Flow State",
                                                    "*** Transition @ t2 source is Object Flow State",
                                                    "*** Transition @ t3 source is Object Flow State",
                                                    "*** Transition @ t4 target is Object Flow State"}));
  EXPECT_EQ(fixture_.dump().find("Object \""), std::string::npos);
}

TEST_F(ActivityModelTest, AFlowStateWithoutTypeStateIsReportedAndMakesNothing) {
  // The id "missing" belongs to no element, so o9 has no classifier-in-state to take a name or
  // class from. It is appended behind Pack and o3, at the end of the top level.
  Append(*SubStates(*Face<lissow::IUMLCompositeState>(Top())), FlowState(u"o9", u"missing"));
  RunSteps();
  const auto messages = Messages();
  ASSERT_FALSE(messages.empty());
  // A search limited to position 0 makes this a prefix test, which leaves the rest of the message
  // text open.
  EXPECT_EQ(messages[0].rfind("Error in second pass (AdClassifierInsStates): ", 0), 0u) << messages[0];
  EXPECT_EQ(ToolOf(u"cis1"), fixture_.find("Logical View::Clerk::Handle::Pack::PackStates::OrderPaid"));
}

}  // namespace
}  // namespace palmund_test
