// Symbol tables: the ids they hand out, owner lookups with their fall-backs, duplicates, the
// newest match, and records that stay put.
#include "dovrett_support.hpp"
#include "rose_export/support/guard.hpp"

#include <platform/com/errors.hpp>

#include <stdexcept>

namespace {

using dovrett::kNotFound;
using dovrett_test::Messages;
using dovrett_test::ModuleTest;
using dovrett_test::Utf8;

class SymbolTablesTest : public ModuleTest {};

// Index and id number run apart: each table counts its records from 0, while the first global id
// is G.1 and the first scoped id S.10000, so the scoped record at index 1 has S.10001.
TEST_F(SymbolTablesTest, IdsStartFreshAndTraceEachEntry) {
  auto& t = tables();
  EXPECT_EQ(t.EnterGlobalSymbol(u"m.mdl", u"m.mdl", u"Model"), 0);
  // A name without "::" needs no owner, so this entry gets an S id at once. It then serves as the
  // owner of "Logical View::A" below, which is why the trace holds no line about a missing scoping
  // symbol.
  EXPECT_EQ(t.EnterScopedSymbol(u"Logical View", u"Logical View", u"Category", u""), 0);
  EXPECT_EQ(t.EnterScopedSymbol(u"A", u"Logical View::A", u"Category", u""), 1);
  EXPECT_EQ(Utf8(t.Global(0).Id), "G.1");
  EXPECT_EQ(Utf8(t.Scoped(0).Id), "S.10000");
  EXPECT_EQ(Utf8(t.Scoped(1).Id), "S.10001");
  EXPECT_EQ(trace(), (std::vector<std::string>{
                         "Global Symbol Entered; Model: 'm.mdl' with id G.1 at index  0",
                         "Scoped Symbol Entered; Category: 'Logical View' with id S.10000 at index  0",
                         "Scoped Symbol Entered; Category: 'A' with id S.10001 at index  1"}));
  // Reset drops the records and the capacity and also restarts the numbering: the same model
  // entered again gets G.1, not G.2.
  t.Reset();
  EXPECT_EQ(t.ScopedCount(), 0);
  EXPECT_EQ(t.GlobalCapacity(), 0);
  EXPECT_EQ(t.FindScopedSymbol(u"Logical View", u"Category", u""), kNotFound);
  t.EnterGlobalSymbol(u"m.mdl", u"m.mdl", u"Model");
  EXPECT_EQ(Utf8(t.Global(0).Id), "G.1");
}

// (owner entered first, symbol kind, qualified name, expected id prefix)
struct OwnerCase {
  const char16_t* ownerKind;  // nullptr: no owner entered
  const char16_t* kind;
  const char16_t* qualifiedName;
  // Just the first two characters of the id, compared with substr(0, 2), so a row does not depend
  // on the number behind them.
  const char* id;
};

// Each row enters an optional owner called A and then a symbol x below it. An accepted owner gives
// an S id and one trace line; a missing or unsuitable one gives an X id and a line about the
// failed lookup before the entry line.
TEST_F(SymbolTablesTest, OwnerKindsAndFallBacks) {
  const OwnerCase cases[] = {
      {u"Category", u"Class", u"Logical View::A::B", "S."},
      {u"Class", u"Class", u"Logical View::A::B", "S."},  // nested class
      {nullptr, u"Class", u"Logical View::A::B", "X."},
      {u"Class", u"Attribute", u"Logical View::A::b", "S."},
      {u"Interface Class", u"Attribute", u"Logical View::A::b", "S."},
      {u"Category", u"Attribute", u"Logical View::A::b", "X."},
      {u"Operation", u"StateMachine", u"Logical View::A::m", "S."},
      {u"UseCase", u"StateMachine", u"Logical View::A::m", "S."},
      {u"StateMachine", u"State", u"Logical View::A::s", "S."},
      {u"Object", u"Link", u"Logical View::A::l", "S."},
      {u"Link", u"Message", u"Logical View::A::m", "S."},
      {u"Subsystem", u"Module", u"Component View::A::m", "S."},
      {u"UseCase", u"ScenarioDiagram", u"Logical View::A::d", "S."},
      {u"Subsystem", u"ModuleDiagram", u"Component View::A::d", "S."},
      {nullptr, u"StateDiagram", u"Logical View::A::d", "S."},  // counts as found
      {u"Class", u"Category", u"Logical View::A::C", "X."},      // no fall-back
      {nullptr, u"Class", u"A::B", "S."},                          // one-character owner
      {nullptr, u"Class", u"B", "S."},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(Utf8(c.kind) + " " + Utf8(c.qualifiedName));
    // Every row needs empty tables. Without this, the Category "Logical View::A" from the first
    // row would still be there for the third row, which expects to find no owner.
    SetUp();
    auto& t = tables();
    const std::u16string qualified = c.qualifiedName;
    // The owner is the text before the last "::", so "Logical View::A::B" gives "Logical View::A".
    // For plain "B" rfind returns npos and substr keeps the whole name, which does no harm because
    // that row neither enters an owner nor expects the lookup line.
    const std::u16string owner = qualified.substr(0, qualified.rfind(u"::"));
    if (c.ownerKind != nullptr) t.EnterScopedSymbol(u"A", owner, c.ownerKind, u"");
    // Reading the trace also empties it. This call throws away the line of the owner's entry, so
    // that the count below covers x alone.
    trace();
    const auto index = t.EnterScopedSymbol(u"x", qualified, c.kind, u"");
    EXPECT_EQ(Utf8(t.Scoped(index).Id).substr(0, 2), c.id);
    const auto lines = trace();
    const bool unscoped = std::string(c.id) == "X.";
    // ASSERT rather than EXPECT, because lines[0] is read next. A wrong count ends the whole test,
    // not just this row.
    ASSERT_EQ(lines.size(), unscoped ? 2u : 1u);
    if (unscoped) {
      EXPECT_EQ(lines[0], "Unable to find scoping symbol '" + Utf8(owner) + "' for " + Utf8(c.kind) +
                                             " " + Utf8(qualified));
    }
  }
}

// Scoped and unscoped ids have separate counters, and neither follows the index: the third record
// here still gets S.10000, as it is the first one that counts as scoped.
TEST_F(SymbolTablesTest, UnscopedIdsCountOnTheirOwn) {
  auto& t = tables();
  EXPECT_EQ(Utf8(t.Scoped(t.EnterScopedSymbol(u"B", u"Logical View::A::B", u"Class", u"")).Id), "X.1");
  EXPECT_EQ(Utf8(t.Scoped(t.EnterScopedSymbol(u"C", u"Logical View::A::C", u"Class", u"")).Id), "X.2");
  EXPECT_EQ(Utf8(t.Scoped(t.EnterScopedSymbol(u"D", u"D", u"Class", u"")).Id), "S.10000");
}

TEST_F(SymbolTablesTest, DuplicatesAreReportedAndUniqueKeysTellApart) {
  auto& t = tables();
  const auto first = t.EnterScopedSymbol(u"a", u"L::A::a", u"Attribute", u"");
  // The same name, kind and unique key return the existing index and add no record. The repeat
  // shows up as a warning to the user, not as a failure.
  EXPECT_EQ(t.EnterScopedSymbol(u"a", u"L::A::a", u"Attribute", u""), first);
  EXPECT_EQ(t.ScopedCount(), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning: Attribute \"L::A::a\" is a duplicate.  Check and correct the model--this export "
                            "will not be usable."}));
  // Two operations may share a qualified name, as overloads do. The last argument keeps them
  // apart, so neither entry is a duplicate.
  const auto op1 = t.EnterScopedSymbol(u"f", u"L::A::f", u"Operation", u"u1");
  const auto op2 = t.EnterScopedSymbol(u"f", u"L::A::f", u"Operation", u"u2");
  EXPECT_NE(op1, op2);
  EXPECT_EQ(t.FindScopedSymbol(u"L::A::f", u"Operation", u"u1"), op1);
  EXPECT_EQ(t.FindScopedSymbol(u"L::A::f", u"Operation", u""), op2);  // the newest wins
  // A key that matches no record is not found, even though records with that name and kind exist.
  // Just the empty key in the lookup above ignores the stored keys.
  EXPECT_EQ(t.FindScopedSymbol(u"L::A::f", u"Operation", u"u3"), kNotFound);
  // A leading "::" is ignored in a lookup. The next two lines show that the kind must match and
  // that upper and lower case differ.
  EXPECT_EQ(t.FindScopedSymbol(u"::L::A::a", u"Attribute", u""), first);
  EXPECT_EQ(t.FindScopedSymbol(u"L::A::a", u"Operation", u""), kNotFound);
  EXPECT_EQ(t.FindScopedSymbol(u"l::a::a", u"Attribute", u""), kNotFound);
  const auto cls = t.EnterScopedSymbol(u"A", u"L::A", u"Class", u"");
  // Class lookup goes by the simple name, here "A" for the class entered as "L::A", and an empty
  // name finds nothing.
  EXPECT_EQ(t.FindClassSymbol(u"A"), cls);
  EXPECT_EQ(t.FindClassSymbol(u""), kNotFound);
}

TEST_F(SymbolTablesTest, GlobalSymbolsAndBasicTypes) {
  auto& t = tables();
  const auto a = t.EnterGlobalSymbol(u"k", u"k", u"Association");
  // Key and kind together identify a global symbol. The repeated association returns its old index
  // with a trace line, while the role with the same key gets a record of its own.
  EXPECT_EQ(t.EnterGlobalSymbol(u"k", u"k", u"Association"), a);
  const auto role = t.EnterGlobalSymbol(u"k", u"k", u"Role");
  EXPECT_NE(role, a);
  EXPECT_EQ(t.FindGlobalSymbol(u"k", u"Role"), role);
  EXPECT_EQ(t.FindGlobalSymbol(u"k", u"Event"), kNotFound);
  // Basic types live among the global symbols and share their numbering: after the association and
  // the role, "int" becomes G.3 at index 2. Unlike scoped names, they are compared without regard
  // to case.
  const auto type = t.EnterBasicType(u"int");
  EXPECT_EQ(t.FindBasicType(u"INT"), type);
  EXPECT_EQ(t.EnterBasicType(u"Int"), type);
  EXPECT_EQ(t.FindBasicType(u""), kNotFound);
  // Five lines for the five Enter calls, repeats included. The Find calls leave no trace, whether
  // they succeed or not.
  EXPECT_EQ(trace(), (std::vector<std::string>{
                         "Global Symbol Entered; Association: 'k' with id G.1 at index  0",
                         "Enter Global Symbol: Association k is already present",
                         "Global Symbol Entered; Role: 'k' with id G.2 at index  1",
                         "Global Symbol Entered; Basic Type: 'int' with id G.3 at index  2",
                         "EnterBasicType: Type 'Int' already exists @  2"}));
}

// An empty key (an unnamed signal) takes a record of its own; the next entry does not
// overwrite it, and used records never become free again.
TEST_F(SymbolTablesTest, EmptyKeysKeepTheirRecords) {
  auto& t = tables();
  const auto signal = t.EnterGlobalSymbol(u"", u"", u"Signal");
  const auto next = t.EnterGlobalSymbol(u"Other", u"Other", u"Signal");
  EXPECT_NE(signal, next);
  EXPECT_EQ(Utf8(t.Global(signal).Id), "G.1");
  EXPECT_EQ(Utf8(t.Global(next).Key), "Other");
  // An empty key can be looked up here and leads to the unnamed signal, whereas FindBasicType and
  // FindClassSymbol answer kNotFound for an empty name.
  EXPECT_EQ(t.FindGlobalSymbol(u"", u"Signal"), signal);
  const auto unnamed = t.EnterStereotype(u"", u"Class", u"S.1");
  const auto named = t.EnterStereotype(u"entity", u"Class", u"S.2");
  EXPECT_NE(unnamed, named);
  // The unnamed stereotype still holds just S.1, so the element of "entity" was not added to it.
  EXPECT_EQ(t.Stereotype(unnamed).Elements, (std::vector<std::u16string>{u"S.1"}));
  EXPECT_EQ(t.GlobalCount(), 2);
  EXPECT_EQ(t.StereotypeCount(), 2);
}

// A stereotype is identified by its name and the kind it applies to. Entering it again appends the
// element id in call order and returns the same index; "entity" for Package is a second record
// with its own list.
TEST_F(SymbolTablesTest, StereotypesCollectTheirElements) {
  auto& t = tables();
  const auto entry = t.EnterStereotype(u"entity", u"Class", u"S.1");
  EXPECT_EQ(t.EnterStereotype(u"entity", u"Class", u"S.2"), entry);
  EXPECT_EQ(t.EnterStereotype(u"entity", u"Class", u"S.3"), entry);
  EXPECT_NE(t.EnterStereotype(u"entity", u"Package", u"S.4"), entry);
  EXPECT_EQ(t.Stereotype(entry).Elements, (std::vector<std::u16string>{u"S.1", u"S.2", u"S.3"}));
  EXPECT_EQ(Utf8(t.Stereotype(entry).Id), "G.1");
  // Index 1 also shows that the two repeated entries for Class took no records.
  EXPECT_EQ(t.FindStereotype(u"entity", u"Package"), 1);
  EXPECT_EQ(trace().front(), "Stereotype Entered: Class entity with id 'G.1' at index  0");
}

TEST_F(SymbolTablesTest, TablesGrowInStepsAndKeepTheirRecords) {
  auto& t = tables();
  // The names C0 to C49 have no "::", so each gets an S id without an owner. The fiftieth entry
  // fills the table exactly, and the next one makes the capacity go from 50 to 100.
  for (int i = 0; i < 50; ++i) t.EnterScopedSymbol(u"c", u"C" + platform::com::ToUtf16(std::to_string(i)), u"Class", u"");
  EXPECT_EQ(t.ScopedCapacity(), 50);
  const dovrett::ScopedSymbol* first = &t.Scoped(0);
  // The id is copied before the table grows, so the later check compares the old text with what
  // the record holds after growth.
  const std::u16string firstId = first->Id;
  t.EnterScopedSymbol(u"c", u"C50", u"Class", u"");
  EXPECT_EQ(t.ScopedCapacity(), 100);
  EXPECT_EQ(t.Scoped(0).Id, firstId);
  EXPECT_EQ(t.FindScopedSymbol(u"C0", u"Class", u""), 0);
  EXPECT_EQ(t.FindScopedSymbol(u"C49", u"Class", u""), 49);
  EXPECT_EQ(Utf8(t.Scoped(50).Id), "S.10050");
}

// The statement guard by policy.
TEST_F(SymbolTablesTest, StatementGuardReportsSkipsOrPassesOn) {
  using dovrett::Guarded;
  using dovrett::OnFailure;
  const dovrett::Procedure report{dovrett::kSymbolBuildFailed, u"BuildSymbolTable"};
  // The guard catches the failure and turns it into a message made of the text for the failure
  // kind, the procedure name in brackets and the error's own description.
  Guarded(report, [] { throw platform::com::AutomationError(platform::com::E_FAIL, u"Rose is busy"); });
  Guarded(report, [] { throw platform::com::RuntimeError(platform::com::kObjectNotSet); });
  // Check throws for a failed HRESULT, so a bare result code reaches the guard in the same way as
  // a thrown error.
  Guarded({dovrett::kExportFailed, u"CreateStateMachines"}, [] { dovrett::Check(platform::com::E_INVALIDARG); });
  Guarded({dovrett::kGenerateFailed, u"GenerateState"}, [] { throw std::runtime_error("broken"); });
  // The skip policy swallows the failure without a message, and a body that succeeds, as below,
  // adds none either.
  Guarded(dovrett::kSkipFailures, [] { throw platform::com::RuntimeError(platform::com::kInvalidProcedureCall); });
  bool ran = false;
  Guarded(report, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_THROW(Guarded({dovrett::kSymbolBuildFailed, u"X", OnFailure::PassOn},
                       [] { throw platform::com::RuntimeError(platform::com::kInvalidProcedureCall); }),
               platform::com::RuntimeError);
  const auto messages = Messages();
  // Six bodies fail but four messages remain: the skipped failure and the one passed on to the
  // caller leave none.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "Error Building Symbols(BuildSymbolTable): Rose is busy");
  EXPECT_EQ(messages[1].rfind("Error Building Symbols(BuildSymbolTable): ", 0), 0u);
  EXPECT_EQ(messages[2].rfind("Exception in export (CreateStateMachines): ", 0), 0u);
  EXPECT_EQ(messages[3], "Error in Generate (GenerateState): broken");
}

TEST_F(SymbolTablesTest, TraceFileHoldsTheLines) {
  const std::string path = ::testing::TempDir() + "dovrett_trace.dvt";
  dovrett::OpenTraceFile(platform::com::ToUtf16(path), false);
  tables().EnterGlobalSymbol(u"m", u"m", u"Model");
  // The file is closed before it is opened for reading, so that buffered lines have reached it.
  dovrett::CloseTraceFile();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[200] = {};
  const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  // The string is built from the number of bytes read, and binary mode keeps the line end as
  // written, so the comparison covers the final "\n" too.
  EXPECT_EQ(std::string(buffer, read), "Global Symbol Entered; Model: 'm' with id G.1 at index  0\n");
}

}  // namespace
