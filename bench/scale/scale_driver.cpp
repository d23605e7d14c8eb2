// Scale driver: one measurement per process, so the peak memory of one phase never hides another.
//
//   kestrom_scale_driver export N STYLE FILE [REPS]   build the N-class model, export it REPS times
//   kestrom_scale_driver import FILE [REPS]           the library's import of FILE
//   kestrom_scale_driver dom FILE [REPS]              a bare DOM parse with the reader's parser settings
//   kestrom_scale_driver sax FILE [REPS]              a bare SAX2 scan with the same settings
//
// Each prints one line of "key=value" fields; times are the best of REPS runs.
#include <kestrom/kestrom.h>

#include "../measure.hpp"
#include "parse_floor.hpp"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>


#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

using bench::bestOf;
using bench::fileBytes;
using bench::runDom;
using bench::XercesSession;
using bench::seconds;
using bench::statusKb;
using bench::trimmedRssKb;

// ---- the model --------------------------------------------------------------------------------

// Classes per leaf package, leaf packages per outer package.
constexpr int classesPerLeaf = 100;
// An outer package thus spans 1000 classes: N = 2500 gives 25 leaves in 3 outer packages, the last
// with 5 leaves.
constexpr int leavesPerOuter = 10;
// A class brings 18 objects: itself, 5 attributes, 3 operations, 6 parameters, 1 association and 2
// ends. Generalizations and tagged values come on top. N = 1000 gives 18000 + 999 + 250, then 10
// leaves, 1 outer package, 3 data types, the stereotype and the model: 19265.
constexpr int attributesPerClass = 5;
constexpr int operationsPerClass = 3;
constexpr int parametersPerOperation = 2;
constexpr int stereotypeEvery = 10;   // every 10th class has the stereotype
constexpr int taggedValueEvery = 4;   // every 4th class has a tagged value
// Used as xids by the attributes and parameters; the data types' names are the same strings
// without "dt".
constexpr const char* dataTypes[] = {"dtString", "dtInteger", "dtBoolean"};

// The same call makes an object's xid and, elsewhere, the references to it, so a prefix changed in
// one place must change in the others.
std::string id(const char* prefix, long number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

// Builds the model for runExport. Links between objects are stored as xids, which lets addClass
// name classes, ends and generalizations that a later call creates.
struct ModelBuilder {
  // Every created object except the model is put into an owning collection, so this equals the
  // count of a walk from the root through the compositions.
  long objects = 0;

  // Generalizations, associations and tagged values pass an empty name and stay unnamed. The xid
  // must be unique, since references find their target by it.
  KestromObject* create(const char* className, const std::string& xid, const std::string& name) {
    KestromObject* object = UMLCreate(className);
    setXid(object, xid.c_str());
    if (!name.empty()) setName(object, name.c_str());
    ++objects;
    return object;
  }

  // Stops the process with status 2 on a refused object; going on would measure a model smaller
  // than the object count claims.
  void add(KestromObjectColl* collection, KestromObject* object) {
    if (Add_Object(collection, object) == 0) {
      std::fprintf(stderr, "Add_Object refused %s\n", getXid(object));
      std::exit(2);
    }
  }

  // Adds class i and what belongs to it. The package receives the generalization, the class, the
  // association and the tagged value, in that order; n is needed to wrap the ring and to bound the
  // inheritance tree.
  void addClass(KestromObject* package, long i, long n) {
    const std::string cls = id("c", i);
    // The last class wraps to c0, so the neighbour is a class of the model; with n = 1 it is the
    // class itself.
    const std::string next = id("c", (i + 1) % n);
    KestromObject* c = create("Class", cls, id("Class", i));
    for (int a = 0; a < attributesPerClass; ++a) {
      KestromObject* attribute = create("Attribute", cls + "a" + std::to_string(a), "attribute" + std::to_string(a));
      // Attributes 0 to 4 get String, Integer, Boolean, String, Integer.
      setType_ref(attribute, dataTypes[a % 3]);
      // Attributes and operations share the one feature collection, attributes first.
      add(getFeature(c), attribute);
    }
    for (int o = 0; o < operationsPerClass; ++o) {
      const std::string op = cls + "o" + std::to_string(o);
      KestromObject* operation = create("Operation", op, "operation" + std::to_string(o));
      for (int p = 0; p < parametersPerOperation; ++p) {
        KestromObject* parameter = create("Parameter", op + "p" + std::to_string(p), "parameter" + std::to_string(p));
        // Parameter 0 takes a data type, parameter 1 the neighbour class, so each operation holds
        // one reference to a class.
        setType_Parameter_ref(parameter, p == 0 ? dataTypes[o % 3] : next.c_str());
        add(getParameter(operation), parameter);
      }
      add(getFeature(c), operation);
    }
    // A wide inheritance tree: class i specialises class (i - 1) / 2.
    if (i > 0) {
      // The generalization is numbered after its child, which lets the parent work out the xid
      // below without looking anything up.
      const std::string g = id("g", i);
      const std::string parent = id("c", (i - 1) / 2);
      KestromObject* generalization = create("Generalization", g, "");
      setChild_ref(generalization, cls.c_str());
      setParent_ref(generalization, parent.c_str());
      // The class only refers to its generalization; the package owns it. Walks through the owning
      // collections therefore meet it once.
      AddRefTo(getGeneralization(c), g.c_str());
      add(getOwnedElement(package), generalization);
    }
    // The parent's side of the generalization: class i is the parent of 2i+1 and 2i+2.
    for (long child = 2 * i + 1; child <= 2 * i + 2 && child < n; ++child) {
      // These generalizations are created later, by the children's own calls. With n = 6, class 2
      // has possible children 5 and 6, and only g5 is listed because class 6 does not exist;
      // without the bound the reference would lead nowhere.
      AddRefTo(getSpecialization(c), id("g", child).c_str());
    }
    // An association to the neighbour, both ends navigable.
    const std::string as = id("as", i);
    KestromObject* association = create("Association", as, "");
    for (int e = 0; e < 2; ++e) {
      KestromObject* end = create("AssociationEnd", as + "e" + std::to_string(e), e == 0 ? "source" : "target");
      setIsNavigable(end, 1);
      // End 0 is typed by this class, end 1 by the neighbour; the participant references below
      // rely on that.
      setType_AssociationEnd_ref(end, (e == 0 ? cls : next).c_str());
      add(getConnection(association), end);
    }
    // A class takes part in two associations: as end 0 of its own and as end 1 of its
    // predecessor's.
    AddRefTo(getParticipant(c), (as + "e0").c_str());
    // Adding n before the modulo keeps the index from going negative: for i = 0 and n = 100 it is
    // 99, giving "as99e1".
    AddRefTo(getParticipant(c), (id("as", (i + n - 1) % n) + "e1").c_str());
    add(getOwnedElement(package), c);
    add(getOwnedElement(package), association);
    // The writer leaves out a model element's own taggedValue and stereotype roles: the tagged
    // value is owned by the package and names its element, the stereotype lists the elements it
    // extends (see build).
    if (i % taggedValueEvery == 0) {
      KestromObject* tagged = create("TaggedValue", cls + "t", "");
      setTag(tagged, "documentation");
      setValue(tagged, ("Class number " + std::to_string(i)).c_str());
      // The link is set from the tagged value's side only; the class gets no matching entry.
      setModelElement_TaggedValue_ref(tagged, cls.c_str());
      add(getOwnedElement(package), tagged);
    }
  }

  // Model > outer packages > leaf packages > classes, plus the data types and the stereotype.
  KestromObject* build(long n) {
    // The caller owns the returned root and destroys it. With n = 0 it holds just the data types
    // and the stereotype.
    KestromObject* model = create("Model", "m", "ScaleModel");
    for (const char* dt : dataTypes) add(getOwnedElement(model), create("DataType", dt, dt + 2));
    KestromObject* stereotype = create("Stereotype", "stEntity", "entity");
    setBaseClass(stereotype, "Class");
    // Lists c0, c10, c20 and so on before any class exists, which works because only xids are
    // stored. The bound n keeps the list to classes that will be built.
    for (long i = 0; i < n; i += stereotypeEvery) AddRefTo(getExtendedElement(stereotype), id("c", i).c_str());
    add(getOwnedElement(model), stereotype);
    // Both are set when i is 0, as 0 starts a leaf and an outer package, so neither is used while
    // null.
    KestromObject* outer = nullptr;
    KestromObject* leaf = nullptr;
    for (long i = 0; i < n; ++i) {
      const long leafIndex = i / classesPerLeaf;
      if (i % classesPerLeaf == 0) {
        // Runs on every 10th leaf. Class 1000 starts leaf 10, and 10 % 10 is 0, so outer package
        // p1 is opened before leaf p10_l is added to it.
        if (leafIndex % leavesPerOuter == 0) {
          const long outerIndex = leafIndex / leavesPerOuter;
          outer = create("Package", id("p", outerIndex), id("package", outerIndex));
          add(getOwnedElement(model), outer);
        }
        // The suffix keeps leaf xids apart from the outer packages', which share the prefix: p1 is
        // an outer package, p1_l a leaf.
        leaf = create("Package", id("p", leafIndex) + "_l", id("leaf", leafIndex));
        add(getOwnedElement(outer), leaf);
      }
      addClass(leaf, i, n);
    }
    return model;
  }
};

// Every object an imported model holds through its compositions.
long countObjects(KestromObject* object) {
  long count = 1;
  // Only the owning roles are followed. Going through references as well would count objects twice
  // and, since the classes form a ring, would not end.
  for (KestromObjectColl* owned :
       {getOwnedElement(object), getFeature(object), getParameter(object), getConnection(object)}) {
    const int32_t size = Count_Object(owned);
    // Collections are indexed from 1, so the last item is size itself.
    for (int32_t i = 1; i <= size; ++i) count += countObjects(Item_Object_inx(owned, i));
  }
  return count;
}

// Builds once and exports the same model in each repetition; build time and export time are
// reported apart. Returns 1 when the export fails.
int runExport(long n, int style, const char* file, int reps) {
  // The baseline precedes the reference table and the model, so both fall into the difference to
  // model_rss_kb.
  const long before = trimmedRssKb();
  KestromRefTable* table = CreateRefTable(nullptr, "");
  ModelBuilder builder;
  KestromObject* model = nullptr;
  const double build = seconds([&] {
    model = builder.build(n);
    // The table is attached to the finished tree, and the time for this counts as building.
    setRefTable(model, table);
  });
  // Sampled before any export so that the writer's buffers do not show up as model memory.
  const long rssModel = statusKb("VmRSS");
  // Success is -1, so the initial 0 reports a failure if no stream could be opened.
  int32_t written = 0;
  const double best = bestOf(reps, [&] {
    KestromStream* out = initializeExport(file, "UML13.dtd", "kestrom_scale_driver", "UML", "1.3", "1.0", 0);
    if (out == nullptr) return;
    initializeContent(out);
    exportObject(out, model, style);
    finalizeContent(out);
    written = finalizeExport(out);
  });
  if (written != -1) {
    std::fprintf(stderr, "export of %s failed\n", file);
    return 1;
  }
  const long bytes = fileBytes(file);
  std::printf("phase=export n=%ld style=%d objects=%ld bytes=%ld build_s=%.6f seconds=%.6f base_rss_kb=%ld "
              "model_rss_kb=%ld peak_rss_kb=%ld\n",
              n, style, builder.objects, bytes, build, best, before, rssModel, statusKb("VmHWM"));
  UMLDestroy(model);
  PopRefTable();
  return 0;
}

// Follows every reference the model was built with; answers how many did not lead to an object.
struct ReferenceWalk {
  // Includes the references that turn out to be missing.
  long followed = 0;
  long missing = 0;

  void follow(KestromObject* target) {
    ++followed;
    if (target == nullptr) ++missing;
  }

  // An empty collection adds nothing to either counter; items are numbered from 1.
  void followAll(KestromReferenceColl* references) {
    const int32_t size = Count_Reference(references);
    for (int32_t i = 1; i <= size; ++i) follow(ReferencedItem(references, i));
  }

  // Checks each link from the side or sides that store it. A generalization is followed four
  // times: from child and parent class, and from itself to both. N = 1000 gives 15000 for
  // attributes, parameters, ends and participants, 3996 for 999 generalizations, 250 for tagged
  // values and 100 for the stereotype: 19346.
  void walk(KestromObject* object) {
    const std::string_view type = getClassType(object);
    if (type == "Class") {
      followAll(getGeneralization(object));
      followAll(getSpecialization(object));
      followAll(getParticipant(object));
    } else if (type == "Attribute") {
      follow(getType(object));
    } else if (type == "Parameter") {
      follow(getType_Parameter(object));
    } else if (type == "Generalization") {
      follow(getChild(object));
      follow(getParent(object));
    } else if (type == "AssociationEnd") {
      follow(getType_AssociationEnd(object));
    } else if (type == "TaggedValue") {
      follow(getModelElement_TaggedValue(object));
    } else if (type == "Stereotype") {
      followAll(getExtendedElement(object));
    }
    // Descends through the same four roles as countObjects; a new owning role has to be added in
    // both places.
    for (KestromObjectColl* owned :
         {getOwnedElement(object), getFeature(object), getParameter(object), getConnection(object)}) {
      const int32_t size = Count_Object(owned);
      for (int32_t i = 1; i <= size; ++i) walk(Item_Object_inx(owned, i));
    }
  }
};

// Each repetition imports into a table and model of its own and removes both at the end. The times
// are the best over the repetitions, while the object, memory and reference figures come from the
// last one.
int runImport(const char* file, int reps) {
  const long before = trimmedRssKb();
  long objects = 0;
  long after = 0;
  double best = std::numeric_limits<double>::max();
  double resolve = std::numeric_limits<double>::max();
  ReferenceWalk references;
  for (int rep = 0; rep < reps; ++rep) {
    KestromRefTable* table = CreateRefTable(nullptr, "");
    KestromObject* model = nullptr;
    best = std::min(best, seconds([&] {
      KestromReader* reader = initializeImport(file, nullptr, 0);
      // A file that does not parse, or has other than one top-level item, leaves model null and
      // ends the run with status 1.
      if (importParseOK(reader) != 0 && countImportableContents(reader) == 1) {
        model = importContentItem(reader, 0, table);
      }
      // Releasing the reader is part of the timed import and happens whether or not an item was
      // imported.
      finalizeImport(reader);
    }));
    if (model == nullptr) {
      std::fprintf(stderr, "import of %s failed\n", file);
      return 1;
    }
    after = trimmedRssKb();
    objects = countObjects(model);
    // Resolving is timed apart from the import. The counters are reset first, so they describe one
    // walk and not the sum of the repetitions.
    resolve = std::min(resolve, seconds([&] { references = ReferenceWalk{}; references.walk(model); }));
    UMLDestroy(model);
    PopRefTable();
  }
  std::printf("phase=import objects=%ld bytes=%ld seconds=%.6f base_rss_kb=%ld after_rss_kb=%ld peak_rss_kb=%ld "
              "resolve_s=%.6f references=%ld unresolved=%ld\n",
              objects, fileBytes(file), best, before, after, statusKb("VmHWM"), resolve, references.followed,
              references.missing);
  // A model with unresolved references still prints its figures but makes the process fail.
  return references.missing == 0 ? 0 : 1;
}

// ---- the parser floors ------------------------------------------------------------------------

// Counts the elements; reads every external entity as empty.
class ElementCounter final : public xercesc::DefaultHandler {
 public:
  void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const xercesc::Attributes&) override { ++elements; }
  xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh* systemId) override {
    // A one-byte placeholder, passed on with length 0. Being static, it outlives the source, which
    // is told not to adopt it.
    static const XMLByte nothing[] = {0};
    return new xercesc::MemBufInputSource(nothing, 0, systemId ? systemId : u"", false);
  }
  long elements = 0;
};

// Creating, configuring and destroying the reader falls inside the timed part, whereas runDom
// creates its parser before the clock starts.
int runSax(const char* file, int reps) {
  const XercesSession session;
  const long before = trimmedRssKb();
  long elements = 0;
  const double best = bestOf(reps, [&] {
    // The reader refers to limits and counter without owning them, so they are declared first and
    // destroyed after it.
    xercesc::SecurityManager limits;
    limits.setEntityExpansionLimit(10000);
    ElementCounter counter;
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &limits);
    // One object is entity resolver, content handler and error handler. The inherited fatalError
    // throws, so a malformed file leaves this lambda as a SAXException, which main catches.
    reader->setEntityResolver(&counter);
    reader->setContentHandler(&counter);
    reader->setErrorHandler(&counter);
    XMLCh* path = xercesc::XMLString::transcode(file);
    reader->parse(xercesc::LocalFileInputSource(path));
    xercesc::XMLString::release(&path);
    // Copied out because the counter goes away with the lambda.
    elements = counter.elements;
  });
  std::printf("phase=sax elements=%ld bytes=%ld seconds=%.6f base_rss_kb=%ld peak_rss_kb=%ld\n", elements,
              fileBytes(file), best, before, statusKb("VmHWM"));
  // A scan that met no element is treated as a failure.
  return elements > 0 ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: kestrom_scale_driver export N STYLE FILE [REPS]\n"
               "       kestrom_scale_driver import|dom|sax FILE [REPS]\n");
  return 2;
}

// Clamps to at least 1: "5" gives 5, while "0", "-3", "abc" or no argument give 1.
int repsArgument(int argc, char** argv, int position) {
  return argc > position ? std::max(1, std::atoi(argv[position])) : 1;
}

}  // namespace

// Status 0 means the measurement succeeded, 1 that it failed and 2 that the arguments were not
// understood.
int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view mode = argv[1];
  try {
    // The mode needs N, STYLE and FILE; with fewer arguments no branch matches and the usage text
    // is printed.
    if (mode == "export" && argc >= 5) {
      return runExport(std::atol(argv[2]), std::atoi(argv[3]), argv[4], repsArgument(argc, argv, 5));
    }
    if (mode == "import") return runImport(argv[2], repsArgument(argc, argv, 3));
    if (mode == "dom") return runDom(argv[2], repsArgument(argc, argv, 3));
    if (mode == "sax") return runSax(argv[2], repsArgument(argc, argv, 3));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // Exceptions become status 1. The two Xerces types below need handlers of their own because
    // neither derives from std::exception.
    return 1;
  } catch (const xercesc::XMLException&) {
    std::fprintf(stderr, "parser error\n");
    return 1;
  } catch (const xercesc::SAXException&) {
    std::fprintf(stderr, "parse error\n");
    return 1;
  }
  return usage();
}
