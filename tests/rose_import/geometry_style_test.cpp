// View geometry and style from presentation texts: the four numbers, their rounding and range,
// the style items by routine, their order and the broken forms.
#include "pass2_support.hpp"

#include "rose_import/diagrams/geometry_style.hpp"

namespace palmund_test {
namespace {

using platform::com::S_OK;

// Each test gets a fresh diagram holding one class view and one note, so style and geometry
// changes do not carry over between tests.
class GeometryStyleTest : public RoseImportTest {
 protected:
  void SetUp() override {
    RoseImportTest::SetUp();
    auto category = fixture_.logicalView();
    auto cls = category.cls("Account");
    diagram_ = &category.classDiagram("Main").node();
    view_ = &rose::DiagramRef(*diagram_).show(cls).node();
    note_ = &rose::DiagramRef(*diagram_).note("Remember").node();
  }

  // A null argument leaves that part of the presentation unset, which is how the tests reach the
  // missing-object errors; an empty string still creates a body. The names run "pra", "prb" and so
  // on through count_. The checks are EXPECT_EQ because gtest's ASSERT macros need a function
  // returning void.
  ComPtr<lissow::IUMLPresentation> Presentation(const std::u16string* geometry, const std::u16string* style) {
    auto presentation = Make<lissow::IUMLPresentation>(u"UMLPresentation", u"pr" + std::u16string(1, u'a' + count_++));
    if (geometry) {
      ComPtr<lissow::IUMLGeometry> body;
      EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLGeometry", body), S_OK);
      EXPECT_EQ(body->put_body(Bstr(*geometry).Get()), S_OK);
      EXPECT_EQ(presentation->SetGeometry(body.Get()), S_OK);
    }
    if (style) {
      ComPtr<lissow::IUMLGraphicMarker> body;
      EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLGraphicMarker", body), S_OK);
      EXPECT_EQ(body->put_body(Bstr(*style).Get()), S_OK);
      EXPECT_EQ(presentation->SetStyle(body.Get()), S_OK);
    }
    return presentation;
  }
  ComPtr<lissow::IUMLPresentation> WithGeometry(std::u16string text) { return Presentation(&text, nullptr); }
  ComPtr<lissow::IUMLPresentation> WithStyle(std::u16string text) { return Presentation(nullptr, &text); }
  // The order x, y, w, h matches both the placed lists and the at() and size() arguments used to
  // reset the view.
  std::vector<int> Geometry(const rose::Node& view) const {
    return {view.number("x"), view.number("y"), view.number("w"), view.number("h")};
  }

  rose::Node* diagram_ = nullptr;
  rose::Node* view_ = nullptr;
  rose::Node* note_ = nullptr;
  int count_ = 0;
};

TEST_F(GeometryStyleTest, GeometryTextsPlaceTheViewOnlyWithFourCommaEndedNumbers) {
  const std::vector<int> before = Geometry(*view_);
  // Halves round to the even neighbour: 12.5 gives 12 and 13.5 gives 14, while 12.6 gives 13. Text
  // after the fourth comma is ignored. 40000 exceeds the 16-bit maximum of 32767, so it is
  // reported and becomes 0 while the other three numbers are still placed. Too few comma-ended
  // numbers leave the view alone without a report.
  const struct {
    std::u16string text;
    std::vector<int> placed;  // empty: the view stays where it was
    std::size_t reports;
  } cases[] = {
      {u" 120, 340, 160, 90,", {120, 340, 160, 90}, 0},
      {u" 120, 340, 160, 90", {}, 0},
      {u"", {}, 0},
      {u"12.5, 13.5, 12.6,-7, rest", {12, 14, 13, -7}, 0},
      {u" 40000, 1,-32768, 32767,", {0, 1, -32768, 32767}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::com::ToUtf8(c.text));
    // Clearing per row makes the report count belong to that row alone. The message check after
    // the loop therefore sees only the last row, so the overflow case has to stay last.
    platform::win::ui::Recorder::Clear();
    // Undoes the placement of the previous row, so an unchanged view can be compared with before.
    rose::ViewRef(*view_).at(before[0], before[1]).size(before[2], before[3]);
    palmund::SetViewGeometry(view_, *WithGeometry(c.text));
    EXPECT_EQ(Geometry(*view_), c.placed.empty() ? before : c.placed);
    EXPECT_EQ(Messages().size(), c.reports);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Exception in Diagram Import (GetDimensions): Overflow"}));
}

TEST_F(GeometryStyleTest, APresentationWithoutGeometryIsReportedAndLeavesTheView) {
  const std::vector<int> before = Geometry(*view_);
  palmund::SetViewGeometry(view_, *Presentation(nullptr, nullptr));
  EXPECT_EQ(Geometry(*view_), before);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Exception in Diagram Import (GetDimensions): Object variable or With block variable not set"}));
}

TEST_F(GeometryStyleTest, FlagsNumbersAndTextsReachTheirStyleObjects) {
  // Only some of these items are ordinary. The face name is expected in lower case, numbers may
  // follow a space, and an empty value or "false" still turns a flag on. Unknown keys are skipped
  // without a message.
  palmund::SetItemViewStyle(view_, *WithStyle(u"Font.Bold=1,FillColor.Transparent=0,Font.FaceName=Arial Narrow,"
                                              u"Font.Size= 12,LineColor.Red= 200,FillColor.Blue= 17,Unknown=3,"
                                              u"ShowAllAttributes=1,Font.Italic=,Font.Underline=false,"));
  EXPECT_TRUE(view_->flag("bold"));
  EXPECT_FALSE(view_->flag("transparent"));
  EXPECT_EQ(view_->text("fontFace"), "arial narrow");
  EXPECT_EQ(view_->number("fontSize"), 12);
  EXPECT_EQ(view_->number("lineRed"), 200);
  EXPECT_EQ(view_->number("fillBlue"), 17);
  EXPECT_TRUE(view_->flag("italic"));
  EXPECT_TRUE(view_->flag("underline"));
  EXPECT_FALSE(view_->flag("showAllAttributes")) << "class-view keys are not item-view keys";
  palmund::SetNotViewStyle(note_, u"font.bold=0,fillcolor.transparent=1,");
  EXPECT_FALSE(note_->flag("bold"));
  EXPECT_TRUE(note_->flag("transparent"));
  // Reuses the note from the call above on purpose: transparent is already on, so a label routine
  // that applied the fill item would turn it off here.
  palmund::SetLabelViewStyle(note_, u"font.bold=1,fillcolor.transparent=0,");
  EXPECT_TRUE(note_->flag("bold"));
  EXPECT_TRUE(note_->flag("transparent")) << "labels take no fill";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(GeometryStyleTest, ClassViewKeysComeAfterTheFontLineAndFillKeys) {
  // Logging has to be on before the style call, or its puts would be missing from the log.
  fixture_.logCalls();
  palmund::SetClassViewStyle(view_, *WithStyle(u"AutomaticResize=1,FillColor.Red= 1,Font.Red= 2,LineColor.Blue= 3,"
                                               u"SuppressOperations=1,Font.Blue= 4,"));
  std::vector<std::int32_t> puts;
  for (const auto& call : fixture_.log()) {
    if (call.access == rose::kPut) puts.push_back(call.dispid);
  }
  // The text starts with AutomaticResize, yet the class-view puts are expected last. Comparing the
  // whole list also catches a repeated or extra put.
  EXPECT_EQ(puts, (std::vector<std::int32_t>{12501, 12502, 12499, 12493, 409, 414}));
  EXPECT_TRUE(view_->flag("autoResize"));
  EXPECT_TRUE(view_->flag("suppressOperations"));
}

TEST_F(GeometryStyleTest, BrokenStyleItemsAreReportedOnceAndTheRestApplied) {
  // "Bold" has no equals sign and gives the single message, in lower case and under the name of
  // the label routine, although the class-view routine was called. The empty item between the two
  // commas is passed over silently.
  palmund::SetClassViewStyle(view_, *WithStyle(u"Font.Bold=1,Bold,,Font.Size= 14"));
  EXPECT_TRUE(view_->flag("bold"));
  EXPECT_EQ(view_->number("fontSize"), 14) << "a last item without its comma is applied";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Exception in Diagram Import (SetLabelViewStyle): Style item without \"=\": bold"}));
  platform::win::ui::Recorder::Clear();
  palmund::SetItemViewStyle(view_, *Presentation(nullptr, nullptr));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Exception in Diagram Import (SetItemViewStyle): Object variable or With block variable not set"}));
}

// Only a value of 0 gives false; a missing key or another number such as 2 gives true. The key is
// matched by case, so "Horizontal=0," counts as missing and yields true. A space before the value
// and a missing final comma are both accepted.
TEST(IsHorizontal, ReadsTheValueAfterTheKey) {
  const struct {
    std::u16string_view text;
    bool horizontal;
  } cases[] = {
      {u"syncitem, horizontal=1,", true}, {u"syncitem, horizontal=0,", false}, {u"syncitem,", true},
      {u"horizontal= 0", false},          {u"horizontal=2,x=0,", true},        {u"Horizontal=0,", true},
  };
  for (const auto& c : cases) EXPECT_EQ(palmund::IsHorizontal(c.text), c.horizontal) << platform::com::ToUtf8(c.text);
}

}  // namespace
}  // namespace palmund_test
