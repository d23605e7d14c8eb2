// Building models through the flat interface, writing them with a fixed header and reading
// them back; the metamodel description as the oracle of what a document must hold; and the
// sample models that the package tests and the whole-model test share.
#pragma once

#include "../../support/first_difference.hpp"

#include "support/test_support.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kestrom_test {

// ---- building ---------------------------------------------------------------------------------

// A new object of the class with the id and, for model elements, the name.
KestromObject* make(const char* className, const char* id, const char* name = nullptr);
// Adds the object to the composition; a refusal fails the test.
KestromObject* add(KestromObjectColl* members, KestromObject* object);
KestromObject* add(KestromObjectColl* members, const char* className, const char* id, const char* name = nullptr);
void addRefs(KestromReferenceColl* references, std::initializer_list<const char*> ids);
// Fills an expression (held or stand-alone) and gives it an id; answers it.
KestromObject* expression(KestromObject* value, const char* id, const char* language, const char* body);
struct Bounds {
  std::int32_t lower;
  std::int32_t upper;
};
// Gives a multiplicity an id and appends one range per bounds, ids id.1, id.2, ...
KestromObject* multiplicity(KestromObject* value, const char* id, std::initializer_list<Bounds> ranges);

// ---- documents --------------------------------------------------------------------------------

// Writes one object as a document with a fixed timestamp; answers the document's text.
std::string writeDocument(const std::string& path, KestromObject* root, std::int32_t style);
// The first content item of a document, read into the table; null when the parse failed.
KestromObject* readFirst(const std::string& path, KestromRefTable* table);
// Writes the text as a document and reads its first content item back into a fresh table.
KestromObject* readText(const ScratchDir& dir, const std::string& text);
// An XMI document around the given content elements.
std::string documentWith(const std::string& content);
using test_support::firstDifference;
std::size_t occurrences(const std::string& text, const std::string& part);

// Builds a model and answers its root; called once per document, so it must build the same
// model every time.
using Builder = std::function<KestromObject*()>;

struct RoundTrip {
  std::string written;      // from a table named after the document, as an imported one is
  std::string rewritten;    // that document read back and written again
  std::string fromUnnamed;  // written from an unnamed table, read back and written again
};
RoundTrip roundTrip(const Builder& build, std::int32_t style);
// The round trip ends with the bytes it started with, and every reference was resolved.
// Answers the document.
std::string expectStableRoundTrip(const Builder& build, std::int32_t style);

// A test run once per naming style: 1 the short form, 0 the package-qualified one.
class StyleTest : public KestromTest, public ::testing::WithParamInterface<std::int32_t> {};

// ---- the metamodel description ----------------------------------------------------------------

struct MetaFeature {
  std::string kind;
  std::string role;
  std::string type;  // the target class of a reference
  bool readOnly = false;
};
struct MetaClass {
  std::string name;
  std::string package;
  std::vector<MetaFeature> features;
};
// Every class of uml/metamodel/*.mm.
const std::vector<MetaClass>& metaclasses();
// The "Package.Class.role" elements of the package's written features that a document in the
// package-qualified style lacks.
std::vector<std::string> missingRoleElements(const std::string& document, const std::string& package);
// The class names of every object element with an xmi.id in a document of either style.
std::vector<std::string> classesWritten(const std::string& document);
// Every class of the package, count of them, is written in the document.
void expectEveryClassOfThePackage(const std::string& document, const std::string& package, std::size_t count);
// In the package-qualified style, the document holds every role element of the packages.
void expectEveryRoleElement(const std::string& document, std::int32_t style,
                            std::initializer_list<const char*> packages);
// The sample model of one package through a stable round trip in the style: every class of the
// package written, and every role element of it in the package-qualified style. Answers the document.
std::string expectPackageRoundTrip(const Builder& build, std::int32_t style, const char* package,
                                   std::size_t classCount);

// ---- cases that recur across packages ---------------------------------------------------------

// An enumeration of a class set out of its range: kept as set, written without a literal
// (the given pieces of the short and the package-qualified document), read back as 0.
struct Enumeration {
  const char* className;
  void (*set)(KestromObject*, std::int32_t);
  std::int32_t (*get)(const KestromObject*);
  const char* shortPiece;
  const char* qualifiedPiece;
};
void expectWrittenWithoutALiteral(const Enumeration& enumeration, std::int32_t value);

// A fresh object of the class, destroyed with the scope.
class Fresh {
 public:
  explicit Fresh(const char* className) : object_(UMLCreate(className)) {}
  Fresh(const Fresh&) = delete;
  Fresh& operator=(const Fresh&) = delete;
  ~Fresh() { UMLDestroy(object_); }
  operator KestromObject*() const { return object_; }

 private:
  KestromObject* object_;
};

// Where several classes share a member name, each flat function serves its own class only:
// a case holds when its check on fresh objects does.
struct FlatCase {
  const char* what;
  bool (*holds)();
};
class FlatFunctions : public KestromTest, public ::testing::WithParamInterface<FlatCase> {};

// ---- sample models (ids carry the sample's prefix, so they combine into one model) ------------

// A model with packages, a subsystem, element imports, a stereotype with tagged values and a
// constraint, every expression kind, multiplicities of several ranges and a diagram ("mm.").
KestromObject* buildManagementModel();
// One object of every Common Behavior class, every feature set ("cb.").
KestromObject* buildBehaviorModel();
// Actors, use cases, extension points, extends and includes ("uc.").
KestromObject* buildUseCaseModel();
// A collaboration with roles, an interaction and its messages ("co.").
KestromObject* buildCollaborationModel();
// A state machine with nested composite states, every pseudostate kind, transitions with
// guards, triggers and effects and every event kind ("sm.").
KestromObject* buildStateMachineModel();
// An activity graph with partitions, action, call, object flow and subactivity states ("ag.").
KestromObject* buildActivityModel();

}  // namespace kestrom_test
