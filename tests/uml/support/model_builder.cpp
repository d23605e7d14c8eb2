/*
 * Builds sample models, writes and reads them as XMI documents, and checks that nothing is lost on
 * the way. A builder returns a root that owns all it created; roundTrip writes it, reads it back
 * and writes it again, and the expect functions compare the texts byte for byte. They also compare
 * the document with the metamodel description, so that each described class, and in the qualified
 * style each writable role, must occur. Byte equality rests on fixed headers and on explicit ids
 * for nested values too. References are given as ids and may name objects that are created later.
 */
#include "support/model_builder.hpp"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrom_test {

// ---- building ---------------------------------------------------------------------------------

KestromObject* make(const char* className, const char* id, const char* name) {
  KestromObject* object = UMLCreate(className);
  // An unknown class is recorded as a test failure and gives null. The macro that only records is
  // used because an ASSERT cannot return from a function with a result.
  if (object == nullptr) {
    ADD_FAILURE() << "no class " << className;
    return nullptr;
  }
  // The explicit id keeps repeated writes identical and is what references name.
  setXid(object, id);
  // Null leaves the name unset, which is not the same as setting an empty one; transitions and
  // guards are built that way.
  if (name != nullptr) setName(object, name);
  return object;
}

// The collection's owner takes over the object. The same pointer is returned so that a caller can
// nest the call and go on filling the new member.
KestromObject* add(KestromObjectColl* members, KestromObject* object) {
  EXPECT_EQ(Add_Object(members, object), 1) << "refused " << (object ? getXid(object) : "null");
  return object;
}

KestromObject* add(KestromObjectColl* members, const char* className, const char* id, const char* name) {
  return add(members, make(className, id, name));
}

void addRefs(KestromReferenceColl* references, std::initializer_list<const char*> ids) {
  // The ids are stored without looking them up, so they may name objects that the builder adds
  // later. Each one must exist by the time the model is written, or the round trip check finds a
  // comment in its place.
  for (const char* id : ids) AddRefTo(references, id);
}

// The expression already exists inside its owner, whose getter supplies it, so it is only filled
// here. Language and body may be null, as for the state ag.g2.pack.
KestromObject* expression(KestromObject* value, const char* id, const char* language, const char* body) {
  EXPECT_NE(value, nullptr);
  setXid(value, id);
  setLanguage(value, language);
  setBody(value, body);
  return value;
}

KestromObject* multiplicity(KestromObject* value, const char* id, std::initializer_list<Bounds> ranges) {
  EXPECT_NE(value, nullptr);
  setXid(value, id);
  // Range ids are numbered from 1 under the id of the multiplicity: for "mm.c1.a1.m" with three
  // ranges they are "mm.c1.a1.m.1" to "mm.c1.a1.m.3". An empty list leaves a multiplicity with an
  // id and no ranges.
  int position = 0;
  for (const Bounds& bounds : ranges) {
    const std::string rangeId = std::string(id) + "." + std::to_string(++position);
    KestromObject* range = add(getRange(value), "MultiplicityRange", rangeId.c_str());
    setLower(range, bounds.lower);
    setUpper(range, bounds.upper);
  }
  return value;
}

// ---- documents --------------------------------------------------------------------------------

std::string writeDocument(const std::string& path, KestromObject* root, std::int32_t style) {
  // All header values are constants, the timestamp above all; a real time would make two writes of
  // the same model differ.
  KestromHeader* header = createExportHeader();
  setExportHeader(header, "xmi.version", "1.0");
  setExportHeader(header, "timestamp", "Mon Jan  1 00:00:00 2024");
  setExportHeader(header, "exporter", "kestrom tests");
  setExportHeader(header, "exporterversion", "1");
  setExportHeader(header, "metamodel", "UML");
  setExportHeader(header, "metamodelversion", "1.3");
  KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", header, 0);
  // The header is needed only while the stream is opened. Destroying it before the null test
  // covers the failure path too.
  destroyExportHeader(header);
  if (out == nullptr) {
    ADD_FAILURE() << "cannot create " << path;
    return {};
  }
  // The content section has to be opened before the object is exported and closed before the
  // export is finalized. The file is read only after that, when it is complete.
  initializeContent(out);
  exportObject(out, root, style);
  finalizeContent(out);
  // Success is reported as -1, not as 1.
  EXPECT_EQ(finalizeExport(out), -1);
  return readFile(path);
}

KestromObject* readFirst(const std::string& path, KestromRefTable* table) {
  KestromReader* reader = initializeImport(path.c_str(), nullptr, 0);
  KestromObject* read = nullptr;
  if (importParseOK(reader) != 0) {
    // Only the first content item is read; its index is 0, while members of object collections
    // count from 1.
    read = importContentItem(reader, 0, table);
  } else {
    // The parser's message goes into the test failure, so a broken document explains itself. The
    // caller gets null and has to test for it.
    char message[256] = "";
    std::int32_t length = sizeof message;
    getImportErrorInfo(reader, nullptr, nullptr, message, &length, nullptr, nullptr, nullptr);
    ADD_FAILURE() << path << ": " << message;
  }
  finalizeImport(reader);
  return read;
}

KestromObject* readText(const ScratchDir& dir, const std::string& text) {
  // The counter runs on over all calls in the process, so several documents read in one test get
  // separate files even in the same folder.
  static int documents = 0;
  const std::string path = dir.path("input-" + std::to_string(++documents) + ".xmi");
  writeFile(path, text);
  // Each read gets a new unnamed table, so equal ids in two documents do not meet in one table.
  return readFirst(path, CreateRefTable(nullptr, ""));
}

std::string documentWith(const std::string& content) {
  return "<?xml version = '1.0' encoding = 'ISO-8859-1' ?>\n<XMI xmi.version = '1.0'>\n<XMI.content>\n" + content +
         "\n</XMI.content>\n</XMI>\n";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on behind each hit, so overlapping hits count once: "aa" occurs twice in
  // "aaaa". The part must not be empty, since the search would then stay in place.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

RoundTrip roundTrip(const Builder& build, std::int32_t style) {
  const ScratchDir dir;
  // The model is built afresh for each write, because the root is destroyed at the end. The table
  // is attached to the root before writing, and the tables are popped only after the root is gone,
  // so that the next pass starts with its own.
  const auto writeBuilt = [&](const char* tableName, const std::string& path) {
    KestromRefTable* table = CreateRefTable(tableName, "");
    KestromObject* root = build();
    setRefTable(root, table);
    std::string text = writeDocument(path, root, style);
    EXPECT_EQ(UMLDestroy(root), 1);
    popAllTables();
    return text;
  };
  const auto rewrite = [&](const std::string& path, const std::string& again) {
    KestromObject* root = readFirst(path, CreateRefTable(nullptr, ""));
    // If the read failed, the result is an empty text. It then differs from the written document,
    // so the comparison fails as well.
    std::string text = root != nullptr ? writeDocument(again, root, style) : std::string();
    UMLDestroy(root);
    popAllTables();
    return text;
  };
  RoundTrip trip;
  trip.written = writeBuilt("model", dir.path("model.xmi"));
  // The text of this write is not kept. Only its file matters: it is reread below, and that result
  // must equal the document written from the named table.
  writeBuilt(nullptr, dir.path("unnamed.xmi"));
  trip.rewritten = rewrite(dir.path("model.xmi"), dir.path("model-again.xmi"));
  trip.fromUnnamed = rewrite(dir.path("unnamed.xmi"), dir.path("unnamed-again.xmi"));
  return trip;
}

std::string expectStableRoundTrip(const Builder& build, std::int32_t style) {
  const RoundTrip trip = roundTrip(build, style);
  // An equal pair gives an empty string; otherwise the failure shows the first difference and not
  // two whole documents.
  EXPECT_EQ(firstDifference(trip.written, trip.rewritten), "") << "style " << style;
  EXPECT_EQ(firstDifference(trip.written, trip.fromUnnamed), "") << "style " << style << ", from an unnamed table";
  // Comments with these openings mark references that the writer could not serve. Two documents
  // could agree and both contain them, so they are ruled out separately.
  EXPECT_EQ(occurrences(trip.written, "<!-- No ref to"), 0u);
  EXPECT_EQ(occurrences(trip.written, "<!-- Unavailable"), 0u);
  return trip.written;
}

// ---- the metamodel description ----------------------------------------------------------------

namespace {
std::vector<std::string> words(const std::string& line) {
  // Text from '#' to the end of the line is dropped. Without a '#' the search gives npos, and
  // substr then takes the whole line.
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// Reads the line format of the .mm files. A line without indentation starts a package, a class or
// something else; an indented line describes a feature of the class above it. Comments and empty
// lines yield no words and are skipped.
std::vector<MetaClass> readMetamodel() {
  const auto folder =
      std::filesystem::path(KESTROM_FLAT_NAMES_DIR).parent_path().parent_path().parent_path() / "uml" / "metamodel";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".mm") files.push_back(entry.path());
  }
  // A directory iterator gives no fixed order; sorting makes the class list, and so the order of
  // failures, the same on each machine.
  std::sort(files.begin(), files.end());
  std::vector<MetaClass> classes;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string package;
    bool inClass = false;
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> fields = words(line);
      if (fields.empty()) continue;
      // The line has at least one word at this point, so its first character exists.
      if (line[0] != ' ') {
        // Any line without indentation that is not a class ends the current one, and indented
        // lines below it are ignored. The package, however, stays in force until the next package
        // line.
        inClass = fields[0] == "class";
        if (fields[0] == "package") package = fields.at(1);
        // A heading without a name makes at() throw, so a malformed description stops the test
        // instead of giving a class without a name.
        if (inClass) classes.push_back({fields.at(1), package, {}});
        continue;
      }
      if (!inClass) continue;
      const bool readOnly = std::find(fields.begin(), fields.end(), "readonly") != fields.end();
      // The third word is required for a reference and is left empty for other features, where it
      // may be missing or mean something else.
      const bool reference = fields[0] == "reference" || fields[0] == "references";
      classes.back().features.push_back({fields.at(0), fields.at(1), reference ? fields.at(2) : "", readOnly});
    }
  }
  return classes;
}
}  // namespace

const std::vector<MetaClass>& metaclasses() {
  // The files are read on the first call and kept for the whole process, so the returned reference
  // stays valid and later tests do not read them again.
  static const std::vector<MetaClass> classes = readMetamodel();
  return classes;
}

std::vector<std::string> missingRoleElements(const std::string& document, const std::string& package) {
  const auto written = [&](const std::string& element) {
    const std::string start = "<" + element;
    for (std::size_t at = document.find(start); at != std::string::npos; at = document.find(start, at + 1)) {
      // The character behind the name has to end it. Otherwise a search for "Stereotype.base"
      // would be met by "<Stereotype.baseClass>". An element written as "<name/>" does not count
      // either, so a builder must give each writable role a value.
      const char next = at + start.size() < document.size() ? document[at + start.size()] : '\0';
      if (next == '>' || next == ' ') return true;
    }
    return false;
  };
  std::vector<std::string> missing;
  for (const MetaClass& metaclass : metaclasses()) {
    if (metaclass.package != package) continue;
    for (const MetaFeature& feature : metaclass.features) {
      const std::string element = package + "." + metaclass.name + "." + feature.role;
      // Read-only roles are left out because the writer never produces them; asking for them would
      // make each model fail.
      if (!feature.readOnly && !written(element)) missing.push_back(element);
    }
  }
  return missing;
}

std::vector<std::string> classesWritten(const std::string& document) {
  // The search relies on the id being the first attribute: everything between the preceding '<'
  // and this marker is taken as the element name.
  static const std::string marker = " xmi.id = '";
  std::vector<std::string> names;
  for (std::size_t at = document.find(marker); at != std::string::npos; at = document.find(marker, at + 1)) {
    const std::size_t open = document.rfind('<', at);
    std::string element = document.substr(open + 1, at - open - 1);
    // The last colon or dot ends the prefix in both styles, so "UML:Guard" and
    // "Behavioral_Elements.State_Machines.Guard" both give "Guard".
    const std::size_t separator = element.find_last_of(":.");
    names.push_back(separator == std::string::npos ? element : element.substr(separator + 1));
  }
  // The binary search of the caller needs the names sorted; duplicates are dropped because only
  // the presence of a class matters.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void expectEveryClassOfThePackage(const std::string& document, const std::string& package, std::size_t count) {
  const std::vector<std::string> written = classesWritten(document);
  std::size_t seen = 0;
  for (const MetaClass& metaclass : metaclasses()) {
    if (metaclass.package != package) continue;
    ++seen;
    EXPECT_TRUE(std::binary_search(written.begin(), written.end(), metaclass.name)) << metaclass.name;
  }
  // The count guards against an empty success: a misspelled package would match no class, and the
  // loop above would then check nothing.
  EXPECT_EQ(seen, count) << package;
}

void expectEveryRoleElement(const std::string& document, std::int32_t style,
                            std::initializer_list<const char*> packages) {
  // The short form uses "UML:" names and puts many values into attributes, so a search for
  // qualified elements would report them all as missing.
  if (style > 0) return;
  for (const char* package : packages) {
    EXPECT_EQ(missingRoleElements(document, package), std::vector<std::string>{}) << package;
  }
}

// The round trip runs first because both later checks inspect the document it produced. That
// document is returned so that a test can look for further details in it.
std::string expectPackageRoundTrip(const Builder& build, std::int32_t style, const char* package,
                                   std::size_t classCount) {
  const std::string document = expectStableRoundTrip(build, style);
  expectEveryClassOfThePackage(document, package, classCount);
  expectEveryRoleElement(document, style, {package});
  return document;
}

// ---- cases that recur across packages ---------------------------------------------------------

void expectWrittenWithoutALiteral(const Enumeration& enumeration, std::int32_t value) {
  const ScratchDir dir;
  KestromObject* object = make(enumeration.className, "x");
  enumeration.set(object, value);
  // The setter does not check the range: the object keeps the number itself, and only the written
  // form loses it.
  EXPECT_EQ(enumeration.get(object), value);
  const std::string shortForm = writeDocument(dir.path("x.xmi"), object, 1);
  EXPECT_NE(shortForm.find(enumeration.shortPiece), std::string::npos) << shortForm;
  const std::string qualified = writeDocument(dir.path("x.xmi"), object, 0);
  EXPECT_NE(qualified.find(enumeration.qualifiedPiece), std::string::npos) << qualified;
  // Each style is read on its own, so a reader that handled an empty attribute but not an empty
  // element would be noticed. Both must end at 0.
  for (const std::string& document : {shortForm, qualified}) {
    KestromObject* read = readText(dir, document);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(enumeration.get(read), 0);
    UMLDestroy(read);
  }
  UMLDestroy(object);
}

// ---- sample models ----------------------------------------------------------------------------

namespace {
// Held values get ids too: one read without an id gets a generated one, and the next write
// would differ.
KestromObject* attribute(KestromObject* classifier, const char* id, const char* name,
                         std::initializer_list<Bounds> ranges = {{1, 1}}) {
  // The attribute's multiplicity gets the attribute's id with ".m" added, and its first range the
  // id with ".m.1". Callers must not use these ids for anything else.
  KestromObject* made = add(getFeature(classifier), "Attribute", id, name);
  multiplicity(getMultiplicity_StructuralFeature(made), (std::string(id) + ".m").c_str(), ranges);
  return made;
}

KestromObject* associationEnd(KestromObject* association, const char* className, const char* id, const char* name,
                              const char* type, std::initializer_list<Bounds> ranges = {{0, 1}}) {
  // The type is an id and need not exist yet. The name may be null, as for the ends of an
  // association role, and the class name lets the same function build those ends too.
  KestromObject* end = add(getConnection(association), className, id, name);
  multiplicity(getMultiplicity_AssociationEnd(end), (std::string(id) + ".m").c_str(), ranges);
  setType_AssociationEnd_ref(end, type);
  return end;
}

// An action of the given class with its three expressions, its flag and its argument.
KestromObject* action(KestromObjectColl* members, const char* className, const char* id) {
  // The class name also serves as the name. All nested ids start with the given one: .r, .t and .s
  // for the expressions, .arg for the argument and .arg.v for its value. One call thus uses up six
  // ids.
  KestromObject* made = add(members, className, id, className);
  const std::string prefix(id);
  expression(getRecurrence(made), (prefix + ".r").c_str(), "text", "*[i := 1..n]");
  expression(getTarget_Action(made), (prefix + ".t").c_str(), "text", "self.account");
  expression(getScript(made), (prefix + ".s").c_str(), "C++", "account.close();");
  setIsAsynchronous(made, 1);
  KestromObject* argument = add(getActualArgument(made), "Argument", (prefix + ".arg").c_str(), "amount");
  expression(getValue_Argument(argument), (prefix + ".arg.v").c_str(), "C++", "100");
  // The argument names its action explicitly, since nesting alone does not put the reference into
  // the built object.
  setAction_Argument_ref(argument, id);
  return made;
}

// An attribute link from the attribute to the value.
KestromObject* slot(KestromObjectColl* members, const char* id, const char* instanceId, const char* linkEndId) {
  // Attribute and value are fixed to cb.c1.a1 and cb.dv1, so the function serves only the behavior
  // model. An instance's slot passes an instance id, a qualifier passes a link end id, and the
  // other one stays null.
  KestromObject* link = add(members, "AttributeLink", id, "balance");
  setAttribute_ref(link, "cb.c1.a1");
  setValue_AttributeLink_ref(link, "cb.dv1");
  if (instanceId != nullptr) setInstance_ref(link, instanceId);
  if (linkEndId != nullptr) setLinkEnd_AttributeLink_ref(link, linkEndId);
  return link;
}

// A link end with a qualifier value.
KestromObject* linkEnd(KestromObject* link, const char* id, const char* instanceId, const char* associationEndId) {
  KestromObject* end = add(getConnection_Link(link), "LinkEnd", id, nullptr);
  setInstance_LinkEnd_ref(end, instanceId);
  // The id is taken from the link itself, so the link must already have one.
  setLink_ref(end, getXid(link));
  setAssociationEnd_LinkEnd_ref(end, associationEndId);
  // The qualifier hangs on the link end and names no instance; its id is that of the end with ".q"
  // added.
  slot(getQualifiedValue(end), (std::string(id) + ".q").c_str(), nullptr, id);
  return end;
}
}  // namespace

// This model favors difficult values: quotes, line breaks, tabs, markup characters and extreme
// numbers, each of which has to survive two writes and a read unchanged.
KestromObject* buildManagementModel() {
  KestromObject* model = make("Model", "mm", "Shop");
  // The model has both an id and a uuid, so that references to it can be tried in both forms.
  setUuid(model, "DCE:mm-0001");
  setExtensionID(model, "mm.extension");
  KestromObject* orders = add(getOwnedElement(model), "Package", "mm.p1", "Orders");
  setVisibility(orders, 1);
  setIsAbstract(orders, 1);

  KestromObject* customer = add(getOwnedElement(orders), "Class", "mm.c1", "Customer");
  add(getOwnedElement(orders), "Class", "mm.c2", "Order");
  add(getOwnedElement(orders), "DataType", "mm.t1", "String");
  // Three ranges with a gap between them show that ranges are kept one by one and in order, not
  // merged into one span.
  KestromObject* name = attribute(customer, "mm.c1.a1", "name", {{0, 1}, {3, 5}, {7, -1}});
  setType_ref(name, "mm.t1");
  expression(getInitialValue(name), "mm.c1.a1.v", "Java", "\"anonymous\"");
  KestromObject* place = add(getFeature(customer), "Operation", "mm.c1.o1", "place");
  KestromObject* count = add(getParameter(place), "Parameter", "mm.c1.o1.p1", "count");
  expression(getDefaultValue(count), "mm.c1.o1.p1.v", "C++", "1");
  KestromObject* method = add(getFeature(customer), "Method", "mm.c1.m1", "place");
  setSpecification_Method_ref(method, "mm.c1.o1");
  expression(getBody_Method(method), "mm.c1.m1.b", "C++", "orders.add(count);\nreturn true;");
  KestromObject* rule = add(getOwnedElement(orders), "Constraint", "mm.k1", "positive");
  expression(getBody_Constraint(rule), "mm.k1.b", "OCL", "count > 0 and name <> 'x' & true");
  addRefs(getConstrainedElement(rule), {"mm.c1.o1.p1"});
  KestromObject* trace = add(getOwnedElement(orders), "Abstraction", "mm.ab1", "trace");
  expression(getMapping(trace), "mm.ab1.m", "text", "Order\t->\tCustomer");
  addRefs(getClient(trace), {"mm.c2"});
  addRefs(getSupplier(trace), {"mm.c1"});
  KestromObject* places = add(getOwnedElement(orders), "Association", "mm.as1", "places");
  associationEnd(places, "AssociationEnd", "mm.as1.e1", "buyer", "mm.c1", {{1, 1}});
  // The second range is no sensible multiplicity. Its bounds are the largest and the smallest
  // 32-bit numbers, to test how these are written and read.
  associationEnd(places, "AssociationEnd", "mm.as1.e2", "bought", "mm.c2", {{0, -1}, {INT32_MAX, INT32_MIN}});

  KestromObject* billing = add(getOwnedElement(orders), "Subsystem", "mm.s1", "Billing");
  setIsInstantiable(billing, 1);
  add(getOwnedElement(billing), "Class", "mm.s1.c1", "Invoice");
  add(getFeature(billing), "Operation", "mm.s1.o1", "bill");
  add(getOwnedElement(billing), "Package", "mm.s1.p1", "Rates");

  // One variable serves all four imports. The later ones leave out visibility or alias, so imports
  // with unset features are written too.
  KestromObject* imported = add(getElementImport(orders), "ElementImport", "mm.p1.i1");
  setVisibility_ElementImport(imported, 1);
  setAlias(imported, "Bill");
  setPackage_ref(imported, "mm.p1");
  setModelElement_ElementImport_ref(imported, "mm.s1.c1");
  imported = add(getElementImport(orders), "ElementImport", "mm.p1.i2");
  setVisibility_ElementImport(imported, 2);
  setAlias(imported, "two\nlines");
  setPackage_ref(imported, "mm.p1");
  setModelElement_ElementImport_ref(imported, "mm.c1");
  imported = add(getElementImport(billing), "ElementImport", "mm.s1.i1");
  setPackage_ref(imported, "mm.s1");
  setModelElement_ElementImport_ref(imported, "mm.c2");
  imported = add(getElementImport(model), "ElementImport", "mm.i1");
  // The escape stands for a single byte outside ASCII. It ends before the 'u', which is no
  // hexadecimal digit; a letter from a to f in that place would become part of the escape.
  setAlias(imported, "K\xE4ufer 'one'");
  // This is the one import that names its package by uuid and not by id; it leads to the root
  // model, whose uuid was set above.
  setPackage_ref(imported, "uuid=DCE:mm-0001");
  setModelElement_ElementImport_ref(imported, "mm.c1");

  KestromObject* entity = add(getOwnedElement(model), "Stereotype", "mm.st1", "entity");
  setIcon(entity, "icons/entity.png");
  setBaseClass(entity, "Class");
  addRefs(getExtendedElement(entity), {"mm.c1", "mm.c2"});
  KestromObject* tag = add(getRequiredTag(entity), "TaggedValue", "mm.st1.t1");
  setTag(tag, "persistence");
  setValue(tag, "table 'orders'");
  setStereotype_ref(tag, "mm.st1");
  setModelElement_TaggedValue_ref(tag, "mm.c1");
  tag = add(getRequiredTag(entity), "TaggedValue", "mm.st1.t2");
  setTag(tag, "documentation");
  // The value holds an entity as plain text. Its ampersand has to be escaped again when written,
  // or the reader would return a bare '&'.
  setValue(tag, "first line\nsecond <b>&amp;</b>");
  setStereotype_ref(tag, "mm.st1");
  setModelElement_TaggedValue_ref(tag, "mm.c2");
  setExtensionID(tag, "mm.st1.t2.extension");
  KestromObject* keyed = add(getStereotypeConstraint(entity), "Constraint", "mm.st1.k1", "keyed");
  expression(getBody_Constraint(keyed), "mm.st1.k1.b", "OCL", "self.key->notEmpty()");

  KestromObject* diagram = add(getOwnedElement(model), "Diagram", "mm.d1");
  setName_Diagram(diagram, "Overview");
  setToolName(diagram, "Sketch");
  setDiagramType(diagram, "ClassDiagram");
  setStyle(diagram, "grid=10\nzoom=100");
  setOwner_Diagram_ref(diagram, "mm");
  addRefs(getSubject(diagram), {"mm.p1"});
  // The third shape has no geometry and, through the test on i below, no reference to its diagram,
  // so a diagram element with unset features is covered as well.
  const char* geometries[] = {"10,20,110,80", "10,120,110,180", nullptr};
  const char* subjects[] = {"mm.c1", "mm.c2", "mm.as1"};
  for (int i = 0; i < 3; ++i) {
    const std::string id = "mm.d1.e" + std::to_string(i + 1);
    KestromObject* shown = add(getElement(diagram), "DiagramElement", id.c_str());
    setGeometry(shown, geometries[i]);
    addRefs(getSubject(shown), {subjects[i]});
    if (i < 2) setDiagram_ref(shown, "mm.d1");
  }
  // Members count from 1, so this is mm.d1.e1, the shape for the class mm.c1.
  setStyle_DiagramElement(Item_Object_inx(getElement(diagram), 1), "fill='white'");
  // A model element's own tagged values and diagrams; its reader points them back at it.
  KestromObject* author = add(getTaggedValue(customer), "TaggedValue", "mm.c1.t1");
  setTag(author, "author");
  setValue(author, "Ann");
  // The reference is set here because the reader sets it anyway. Without it the first document
  // would lack what the second one contains.
  setModelElement_TaggedValue_ref(author, "mm.c1");
  setStereotype_ref(author, "mm.st1");
  KestromObject* detail = add(getOwnedDiagram(orders), "Diagram", "mm.p1.d1");
  setName_Diagram(detail, "Orders in detail");
  setOwner_Diagram_ref(detail, "mm.p1");
  setGeometry(add(getElement(detail), "DiagramElement", "mm.p1.d1.e1"), "0,0,10,10");

  // Every kind of data value on its own as well.
  KestromObject* values = add(getOwnedElement(model), "Package", "mm.p2", "Values");
  for (const char* kind :
       {"Expression", "ActionExpression", "ArgListsExpression", "BooleanExpression", "IterationExpression",
        "MappingExpression", "ObjectSetExpression", "ProcedureExpression", "TimeExpression", "TypeExpression"}) {
    const std::string id = std::string("mm.p2.") + kind;
    // The id is given twice, since the expression is here a member of its own and also goes
    // through the helper for held values; both calls must use the same one.
    expression(add(getOwnedElement(values), kind, id.c_str()), id.c_str(), kind, "a < b");
  }
  KestromObject* ranged =
      multiplicity(add(getOwnedElement(values), "Multiplicity", "mm.p2.m"), "mm.p2.m", {{2, 4}, {6, 8}});
  // The loop includes the count because members are numbered from 1. These ranges name their
  // multiplicity, which the ranges made by the helper alone do not.
  for (std::int32_t i = 1; i <= Count_Object(getRange(ranged)); ++i) {
    setMultiplicity_ref(Item_Object_inx(getRange(ranged), i), "mm.p2.m");
  }
  KestromObject* range = add(getOwnedElement(values), "MultiplicityRange", "mm.p2.r");
  setLower(range, 1);
  setUpper(range, -1);
  setMultiplicity_ref(range, "mm.p2.m");
  return model;
}

// The references in this model form cycles, for example between the stimulus and the instances
// that send and receive it. No order of creation could satisfy them all, so the code relies on ids
// that are resolved later.
KestromObject* buildBehaviorModel() {
  KestromObject* package = make("Package", "cb", "Banking");
  KestromObjectColl* owned = getOwnedElement(package);
  KestromObject* account = add(owned, "Class", "cb.c1", "Account");
  attribute(account, "cb.c1.a1", "balance");
  add(getFeature(account), "Operation", "cb.c1.o1", "close");
  KestromObject* reception = add(getFeature(account), "Reception", "cb.c1.r1", "overdrawn");
  setSpecification_Reception(reception, "when the balance is below 0");
  setIsRoot_Reception(reception, 1);
  setIsAbstract_Reception(reception, 1);
  setSignal_Reception_ref(reception, "cb.sig");
  add(owned, "DataType", "cb.t1", "Money");
  KestromObject* holds = add(owned, "Association", "cb.as", "holds");
  associationEnd(holds, "AssociationEnd", "cb.as.e1", "owner", "cb.c1");
  associationEnd(holds, "AssociationEnd", "cb.as.e2", "account", "cb.c1");

  // This action stands beside the sequence and only refers to it, while the actions in the steps
  // below are owned by it. The sequence does not exist yet when its id is given.
  KestromObject* plain = action(owned, "Action", "cb.a1");
  setActionSequence_ref(plain, "cb.seq");
  addRefs(getStimulus(plain), {"cb.st1"});
  KestromObject* sequence = action(owned, "ActionSequence", "cb.seq");
  KestromObjectColl* steps = getAction(sequence);
  // The helper returns the new action, so the feature that only this class has is set in the same
  // statement.
  setOperation_ref(action(steps, "CallAction", "cb.seq.call"), "cb.c1.o1");
  setInstantiation_ref(action(steps, "CreateAction", "cb.seq.create"), "cb.c1");
  action(steps, "DestroyAction", "cb.seq.destroy");
  action(steps, "ReturnAction", "cb.seq.return");
  KestromObject* send = action(steps, "SendAction", "cb.seq.send");
  setSignal_ref(send, "cb.sig");
  setActionSequence_ref(send, "cb.seq");
  action(steps, "TerminateAction", "cb.seq.terminate");
  action(steps, "UninterpretedAction", "cb.seq.other");

  KestromObject* instance = add(owned, "Instance", "cb.i1", "someone");
  addRefs(getClassifier(instance), {"cb.c1"});
  // The lists need not mirror what the instance owns. What counts is that each role is filled and
  // each id leads to an object in the model.
  addRefs(getAttributeLink(instance), {"cb.o1.s1"});
  addRefs(getLinkEnd(instance), {"cb.l1.e1"});
  addRefs(getStimulus1(instance), {"cb.st1"});
  addRefs(getStimulus2(instance), {"cb.st1"});
  addRefs(getStimulus3(instance), {"cb.st1"});
  setComponentInstance_ref(instance, "cb.ci1");
  slot(getSlot(instance), "cb.i1.s1", "cb.i1", nullptr);
  KestromObject* object = add(owned, "Object", "cb.o1", "mine");
  addRefs(getClassifier(object), {"cb.c1"});
  slot(getSlot(object), "cb.o1.s1", "cb.o1", nullptr);
  addRefs(getClassifier(add(owned, "DataValue", "cb.dv1", "100")), {"cb.t1"});
  KestromObject* component = add(owned, "ComponentInstance", "cb.ci1", "server");
  setNodeInstance_ref(component, "cb.ni1");
  addRefs(getResident_ComponentInstance(component), {"cb.o1"});
  addRefs(getResident_NodeInstance(add(owned, "NodeInstance", "cb.ni1", "host")), {"cb.ci1"});

  KestromObject* link = add(owned, "Link", "cb.l1", "holding");
  setAssociation_Link_ref(link, "cb.as");
  addRefs(getStimulus_Link(link), {"cb.st1"});
  linkEnd(link, "cb.l1.e1", "cb.i1", "cb.as.e1");
  linkEnd(link, "cb.l1.e2", "cb.o1", "cb.as.e2");
  // A link object has features of both a link and an instance, so it takes an association and link
  // ends as well as a classifier and a slot.
  KestromObject* linkObject = add(owned, "LinkObject", "cb.lo1", "holding object");
  addRefs(getClassifier(linkObject), {"cb.c1"});
  setAssociation_Link_ref(linkObject, "cb.as");
  slot(getSlot(linkObject), "cb.lo1.s1", "cb.lo1", nullptr);
  linkEnd(linkObject, "cb.lo1.e1", "cb.i1", "cb.as.e1");

  for (const char* className : {"Signal", "Exception"}) {
    // One side is turned into a std::string because comparing two character pointers would compare
    // addresses and not text.
    const std::string id = className == std::string("Signal") ? "cb.sig" : "cb.exc";
    KestromObject* signal = add(owned, className, id.c_str(), className);
    addRefs(getReception(signal), {"cb.c1.r1"});
    addRefs(getContext(signal), {"cb.c1.o1"});
    addRefs(getSendAction(signal), {"cb.seq.send"});
  }
  KestromObject* stimulus = add(owned, "Stimulus", "cb.st1", "close it");
  // An argument may be a data value or an object; the order given here is the order written.
  addRefs(getArgument_Stimulus(stimulus), {"cb.dv1", "cb.o1"});
  setSender_ref(stimulus, "cb.i1");
  setReceiver_ref(stimulus, "cb.o1");
  setCommunicationLink_ref(stimulus, "cb.l1");
  setDispatchAction_ref(stimulus, "cb.seq.send");
  return package;
}

KestromObject* buildUseCaseModel() {
  KestromObject* package = make("Package", "uc", "Shopping");
  KestromObjectColl* owned = getOwnedElement(package);
  add(owned, "Actor", "uc.customer", "Customer");
  KestromObject* buy = add(owned, "UseCase", "uc.buy", "Buy");
  KestromObject* pay = add(owned, "UseCase", "uc.pay", "Pay");
  KestromObject* gift = add(owned, "UseCase", "uc.gift", "Wrap as gift");
  KestromObject* point = add(getOwnedElement(buy), "ExtensionPoint", "uc.buy.ep1", "after selection");
  setLocation(point, "step 3\nafter the basket");
  setUseCase_ref(point, "uc.buy");
  addRefs(getExtend_ExtensionPoint(point), {"uc.x1"});
  KestromObject* late = add(getOwnedElement(buy), "ExtensionPoint", "uc.buy.ep2", "before payment");
  setLocation(late, "step 5");
  setUseCase_ref(late, "uc.buy");
  KestromObject* extend = add(owned, "Extend", "uc.x1", "gift wrapping");
  expression(getCondition(extend), "uc.x1.c", "OCL", "basket.isGift");
  setBase_ref(extend, "uc.buy");
  setExtension_ref(extend, "uc.gift");
  addRefs(getExtensionPoint_Extend(extend), {"uc.buy.ep1", "uc.buy.ep2"});
  KestromObject* include = add(owned, "Include", "uc.i1", "paying");
  setAddition_ref(include, "uc.pay");
  setBase_Include_ref(include, "uc.buy");
  // Each use case lists a relationship on the side it takes: "Buy" is the base of the extension,
  // through getExtend2, and of the inclusion, through getInclude. "Gift" extends through
  // getExtend, and "Pay" is included through getInclude2.
  addRefs(getExtend2(buy), {"uc.x1"});
  addRefs(getInclude(buy), {"uc.i1"});
  addRefs(getExtensionPoint(buy), {"uc.buy.ep1", "uc.buy.ep2"});
  addRefs(getExtend(gift), {"uc.x1"});
  addRefs(getInclude2(pay), {"uc.i1"});
  addRefs(getClassifier(add(owned, "UseCaseInstance", "uc.ui1", "buying a book")), {"uc.buy"});
  return package;
}

// The first half creates the classes, the association and the action that the roles and messages
// stand for. The collaboration in the second half refers to them by id and owns only its roles and
// its interaction.
KestromObject* buildCollaborationModel() {
  KestromObject* package = make("Package", "co", "Trading");
  KestromObjectColl* owned = getOwnedElement(package);
  KestromObject* seller = add(owned, "Class", "co.c1", "Seller");
  attribute(seller, "co.c1.a1", "stock");
  add(getFeature(seller), "Operation", "co.c1.o1", "sell");
  add(owned, "Class", "co.c2", "Buyer");
  KestromObject* trades = add(owned, "Association", "co.as", "trades");
  associationEnd(trades, "AssociationEnd", "co.as.e1", "seller", "co.c1");
  associationEnd(trades, "AssociationEnd", "co.as.e2", "buyer", "co.c2");
  expression(getBody_Constraint(add(owned, "Constraint", "co.k1", "one seller")), "co.k1.b", "OCL", "size = 1");
  setOperation_ref(action(owned, "CallAction", "co.act"), "co.c1.o1");

  KestromObject* collaboration = add(owned, "Collaboration", "co.col", "Sale");
  setRepresentedClassifier_ref(collaboration, "co.c1");
  setRepresentedOperation_ref(collaboration, "co.c1.o1");
  addRefs(getConstrainingElement(collaboration), {"co.k1"});
  KestromObjectColl* roles = getOwnedElement(collaboration);
  const char* roleNames[] = {"co.r1", "co.r2"};
  for (int i = 0; i < 2; ++i) {
    KestromObject* role = add(roles, "ClassifierRole", roleNames[i], i == 0 ? "/seller" : "/buyer");
    multiplicity(getMultiplicity_ClassifierRole(role), (std::string(roleNames[i]) + ".m").c_str(), {{1, 1}});
    addRefs(getBase_ClassifierRole(role), {i == 0 ? "co.c1" : "co.c2"});
    addRefs(getAvailableFeature(role), {"co.c1.o1"});
    addRefs(getAvailableContents(role), {"co.c1.a1"});
    // The two roles list the same messages through different functions, so both directions of the
    // message roles are filled by one loop.
    addRefs(i == 0 ? getMessage2(role) : getMessage1(role), {"co.m1", "co.m2"});
  }
  KestromObject* link = add(roles, "AssociationRole", "co.ar", "/trades");
  multiplicity(getMultiplicity_AssociationRole(link), "co.ar.m", {{0, -1}});
  setBase_AssociationRole_ref(link, "co.as");
  addRefs(getMessage(link), {"co.m1"});
  for (int i = 0; i < 2; ++i) {
    const std::string id = "co.ar.e" + std::to_string(i + 1);
    KestromObject* end = associationEnd(link, "AssociationEndRole", id.c_str(), nullptr, roleNames[i]);
    // An end role has two multiplicities. The helper has already used the suffix ".m" for the
    // first, so the second takes ".cm" to keep the ids distinct.
    multiplicity(getCollaborationMultiplicity(end), (id + ".cm").c_str(), {{1, 1}, {3, 3}});
    setBase_AssociationEndRole_ref(end, i == 0 ? "co.as.e1" : "co.as.e2");
    addRefs(getAvailableQualifier(end), {"co.c1.a1"});
  }

  KestromObject* interaction = add(getInteraction(collaboration), "Interaction", "co.in", "selling");
  setContext_Interaction_ref(interaction, "co.col");
  KestromObject* first = add(getMessage_Interaction(interaction), "Message", "co.m1", "1: offer");
  KestromObject* second = add(getMessage_Interaction(interaction), "Message", "co.m2", "2: accept");
  for (KestromObject* message : {first, second}) {
    setInteraction_Message_ref(message, "co.in");
    setCommunicationConnection_ref(message, "co.ar");
    setAction_Message_ref(message, "co.act");
  }
  // The second message runs the opposite way and names the first as both activator and
  // predecessor. The first lists the second in return, through two separate roles.
  setSender_Message_ref(first, "co.r1");
  setReceiver_Message_ref(first, "co.r2");
  setSender_Message_ref(second, "co.r2");
  setReceiver_Message_ref(second, "co.r1");
  setActivator_ref(second, "co.m1");
  addRefs(getPredecessor(second), {"co.m1"});
  addRefs(getMessage4(first), {"co.m2"});
  addRefs(getMessage3(first), {"co.m2"});
  return package;
}

namespace {
// A state with an entry, an exit and an activity, an internal transition and a deferred event.
KestromObject* busyState(KestromObjectColl* members, const char* className, const char* id, const char* name) {
  KestromObject* state = add(members, className, id, name);
  const std::string prefix(id);
  action(getEntry(state), "UninterpretedAction", (prefix + ".entry").c_str());
  action(getExit(state), "UninterpretedAction", (prefix + ".exit").c_str());
  action(getDoActivity(state), "CallAction", (prefix + ".do").c_str());
  KestromObject* internal = add(getInternalTransition(state), "Transition", (prefix + ".tick").c_str(), "tick");
  setState_Transition_ref(internal, id);
  setTrigger_ref(internal, "sm.ev.time");
  addRefs(getDeferrableEvent(state), {"sm.ev.sig"});
  return state;
}

// A transition between two vertices, with a guard and an effect.
KestromObject* transition(KestromObjectColl* members, const char* id, const char* machine, const char* source,
                          const char* target, const char* trigger) {
  // The source, target and machine are ids, so a transition may be made before or after its
  // vertices. A null trigger leaves the transition without an event. The guard takes the suffix
  // .g, its expression .g.e and the effect .fx.
  const std::string prefix(id);
  KestromObject* made = add(members, "Transition", id, nullptr);
  setStateMachine_Transition_ref(made, machine);
  setSource_Transition_ref(made, source);
  setTarget_Transition_ref(made, target);
  if (trigger != nullptr) setTrigger_ref(made, trigger);
  KestromObject* guard = add(getGuard(made), "Guard", (prefix + ".g").c_str(), nullptr);
  expression(getExpression(guard), (prefix + ".g.e").c_str(), "OCL", "door.isUnlocked");
  setTransition_Guard_ref(guard, id);
  action(getEffect(made), "SendAction", (prefix + ".fx").c_str());
  return made;
}
}  // namespace

KestromObject* buildStateMachineModel() {
  KestromObject* package = make("Package", "sm", "Doors");
  KestromObjectColl* owned = getOwnedElement(package);
  KestromObject* door = add(owned, "Class", "sm.c1", "Door");
  add(getFeature(door), "Operation", "sm.c1.o1", "open");
  add(owned, "Signal", "sm.sig", "Alarm");

  KestromObject* knock = add(owned, "Event", "sm.ev.plain", "knock");
  add(getParameter_Event(knock), "Parameter", "sm.ev.plain.p1", "loudness");
  addRefs(getState(knock), {"sm.closed"});
  addRefs(getTransition(knock), {"sm.t2"});
  KestromObject* call = add(owned, "CallEvent", "sm.ev.call", "open");
  setOperation_CallEvent_ref(call, "sm.c1.o1");
  addRefs(getTransition(call), {"sm.t1"});
  setSignal_SignalEvent_ref(add(owned, "SignalEvent", "sm.ev.sig", "alarm"), "sm.sig");
  expression(getChangeExpression(add(owned, "ChangeEvent", "sm.ev.change", "unlocked")), "sm.ev.change.e", "OCL",
             "lock.isOpen");
  expression(getWhen(add(owned, "TimeEvent", "sm.ev.time", "later")), "sm.ev.time.e", "text", "after 5 s");

  KestromObject* machine = add(owned, "StateMachine", "sm.m", "door");
  setContext_StateMachine_ref(machine, "sm.c1");
  addRefs(getSubMachineState(machine), {"sm.sub"});
  KestromObject* top = add(getTop(machine), "CompositeState", "sm.top", "top");
  setStateMachine_ref(top, "sm.m");
  KestromObjectColl* vertices = getSubvertex(top);
  // The order gives each literal its number, and the test that reads the model back expects the
  // same order. The names also become part of the ids, such as sm.ps.fork.
  static const char* const kinds[] = {"initial", "deepHistory", "shallowHistory", "join",
                                      "fork",    "branch",      "junction",       "final"};
  for (std::int32_t kind = 0; kind < 8; ++kind) {
    const std::string id = std::string("sm.ps.") + kinds[kind];
    KestromObject* pseudostate = add(vertices, "Pseudostate", id.c_str(), kinds[kind]);
    setKind_Pseudostate(pseudostate, kind);
    setContainer_ref(pseudostate, "sm.top");
  }
  // Item 1 is the initial pseudostate only because nothing was added to the vertices before the
  // loop. A vertex placed earlier would receive this outgoing transition instead.
  addRefs(getOutgoing(Item_Object_inx(vertices, 1)), {"sm.t0"});
  KestromObject* closed = busyState(vertices, "SimpleState", "sm.closed", "closed");
  setContainer_ref(closed, "sm.top");
  // The order matters: the test expects sm.t2 as the second incoming reference.
  addRefs(getIncoming(closed), {"sm.t0", "sm.t2"});
  addRefs(getOutgoing(closed), {"sm.t1", "sm.t4"});
  KestromObject* open = busyState(vertices, "CompositeState", "sm.open", "open");
  setIsConcurrent(open, 1);
  KestromObject* swinging = add(getSubvertex(open), "CompositeState", "sm.open.a", "swinging");
  setContainer_ref(swinging, "sm.open");
  setContainer_ref(add(getSubvertex(swinging), "SimpleState", "sm.open.a.s1", "ajar"), "sm.open.a");
  // This state must stay the second member of "swinging", where the test looks for it. Its final
  // state makes a nesting of four composite and final states below the top's own collection: open,
  // swinging, wide and stopped.
  KestromObject* wide = add(getSubvertex(swinging), "CompositeState", "sm.open.a.b", "wide");
  add(getSubvertex(wide), "FinalState", "sm.open.a.b.end", "stopped");
  add(getSubvertex(open), "SimpleState", "sm.open.b", "locked open");
  add(vertices, "FinalState", "sm.final", "removed");
  setBound(add(vertices, "SynchState", "sm.sync", "both"), 3);
  setReferenceState(add(vertices, "StubState", "sm.stub", "into swinging"), "open::swinging");
  setSubmachine_ref(add(vertices, "SubmachineState", "sm.sub", "locking"), "sm.m2");
  // The general classes State and StateVertex are created directly, because the class check wants
  // each class of the package in the document and not just its more special ones.
  setStateMachine_ref(add(vertices, "State", "sm.state", "some state"), "sm.m");
  setContainer_ref(add(vertices, "StateVertex", "sm.vertex", "some vertex"), "sm.top");

  KestromObjectColl* transitions = getTransitions(machine);
  transition(transitions, "sm.t0", "sm.m", "sm.ps.initial", "sm.closed", nullptr);
  transition(transitions, "sm.t1", "sm.m", "sm.closed", "sm.open", "sm.ev.call");
  transition(transitions, "sm.t2", "sm.m", "sm.open", "sm.closed", "sm.ev.plain");
  transition(transitions, "sm.t3", "sm.m", "sm.open", "sm.final", "sm.ev.change");
  transition(transitions, "sm.t4", "sm.m", "sm.closed", "sm.sync", "sm.ev.sig");
  // This completes the six transitions that the test counts. Only the first has no trigger, and
  // the remaining five use each event of the model once.
  transition(transitions, "sm.t5", "sm.m", "sm.sync", "sm.stub", "sm.ev.time");

  // This second machine exists as the target of the submachine state. Its top is a simple state,
  // so a top that is not composite is covered too.
  KestromObject* lock = add(owned, "StateMachine", "sm.m2", "lock");
  setContext_StateMachine_ref(lock, "sm.c1");
  add(getTop(lock), "SimpleState", "sm.m2.top", "turning");
  return package;
}

KestromObject* buildActivityModel() {
  KestromObject* package = make("Package", "ag", "Ordering");
  KestromObjectColl* owned = getOwnedElement(package);
  KestromObject* order = add(owned, "Class", "ag.c1", "Order");
  KestromObject* fill = add(getFeature(order), "Operation", "ag.c1.o1", "fill");
  add(getParameter(fill), "Parameter", "ag.c1.o1.p1", "order");
  KestromObject* filled = add(owned, "ClassifierInState", "ag.cis", "Order[filled]");
  setType_ClassifierInState_ref(filled, "ag.c1");
  // The call state is created further down; the id is enough here.
  addRefs(getInState(filled), {"ag.call"});

  KestromObject* graph = add(owned, "ActivityGraph", "ag.g", "processing");
  setContext_StateMachine_ref(graph, "ag.c1");
  KestromObject* top = add(getTop(graph), "CompositeState", "ag.top", "top");
  KestromObjectColl* vertices = getSubvertex(top);
  add(vertices, "Pseudostate", "ag.start", "start");
  KestromObject* receive = add(vertices, "ActionState", "ag.a1", "receive");
  // Action and call states keep their dynamic values apart from those of the subactivity state
  // below, so each needs its own set of functions.
  setIsDynamic_ActionState(receive, 1);
  expression(getDynamicArguments_ActionState(receive), "ag.a1.args", "text", "(order), (rush)");
  multiplicity(getDynamicMultiplicity_ActionState(receive), "ag.a1.m", {{1, -1}});
  action(getEntry(receive), "UninterpretedAction", "ag.a1.entry");
  KestromObject* calling = add(vertices, "CallState", "ag.call", "fill");
  expression(getDynamicArguments_ActionState(calling), "ag.call.args", "text", "");
  // The empty list gives a multiplicity without ranges, which still needs its id: a generated one
  // would differ between two writes.
  multiplicity(getDynamicMultiplicity_ActionState(calling), "ag.call.m", {});
  setOperation_ref(action(getEntry(calling), "CallAction", "ag.call.entry"), "ag.c1.o1");
  KestromObject* flow = add(vertices, "ObjectFlowState", "ag.of", "order");
  setIsSynch(flow, 1);
  addRefs(getParameter_ObjectFlowState(flow), {"ag.c1.o1.p1"});
  setType_ObjectFlowState_ref(flow, "ag.cis");
  KestromObject* ship = add(vertices, "SubactivityState", "ag.sa", "ship");
  setIsDynamic(ship, 1);
  setIsConcurrent(ship, 1);
  expression(getDynamicArguments(ship), "ag.sa.args", "text", "(parcel)");
  // Two ranges, 1 to 3 and 5 to 5, give the count of 2 that the test expects.
  multiplicity(getDynamicMultiplicity(ship), "ag.sa.m", {{1, 3}, {5, 5}});
  setSubmachine_ref(ship, "ag.g2");
  add(vertices, "FinalState", "ag.end", "done");

  KestromObjectColl* transitions = getTransitions(graph);
  // The vertices form a single chain from start to end, with no triggers, so these transitions
  // cover the case of an unset trigger in an activity graph.
  transition(transitions, "ag.t1", "ag.g", "ag.start", "ag.a1", nullptr);
  transition(transitions, "ag.t2", "ag.g", "ag.a1", "ag.call", nullptr);
  transition(transitions, "ag.t3", "ag.g", "ag.call", "ag.of", nullptr);
  transition(transitions, "ag.t4", "ag.g", "ag.of", "ag.sa", nullptr);
  transition(transitions, "ag.t5", "ag.g", "ag.sa", "ag.end", nullptr);
  KestromObject* sales = add(getPartition(graph), "Partition", "ag.pa1", "Sales");
  addRefs(getContents(sales), {"ag.a1", "ag.call"});
  setActivityGraph_ref(sales, "ag.g");
  KestromObject* store = add(getPartition(graph), "Partition", "ag.pa2", "Warehouse");
  // The test reads the second entry of this second partition, so neither order may change.
  addRefs(getContents(store), {"ag.of", "ag.sa"});
  setActivityGraph_ref(store, "ag.g");

  KestromObject* shipping = add(owned, "ActivityGraph", "ag.g2", "shipping");
  KestromObject* pack = add(getTop(shipping), "ActionState", "ag.g2.pack", "pack");
  // Language and body are both null here, while the call state above has a language and an empty
  // body. Unset and empty expressions thus both pass through the round trip.
  expression(getDynamicArguments_ActionState(pack), "ag.g2.pack.args", nullptr, nullptr);
  multiplicity(getDynamicMultiplicity_ActionState(pack), "ag.g2.pack.m", {});
  return package;
}

}  // namespace kestrom_test
