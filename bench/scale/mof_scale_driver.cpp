// Ferrand's scale driver: one measurement per process, as the UML library's driver.
//
//   ferrand_scale_driver export N STYLE FILE [REPS]   build the N-class MOF model, export it REPS times
//   ferrand_scale_driver import FILE [REPS]           the library's import of FILE
//   ferrand_scale_driver dom FILE [REPS]              a bare DOM parse with the reader's parser settings
//
// Each prints one line of "key=value" fields (style "mofS" for style S); times are the best of
// REPS runs.
#include <ferrand/ferrand.h>

#include "../measure.hpp"
#include "parse_floor.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

using bench::bestOf;
using bench::fileBytes;
using bench::seconds;
using bench::statusKb;
using bench::trimmedRssKb;

// One package is opened per 100 classes, so N = 250 gives p0, p1 and p2, the last holding 50
// classes.
constexpr int classesPerPackage = 100;
// Together these fix the size per class: 1 class, 5 attributes, 3 operations, 6 parameters, 1
// association, 2 ends and 1 reference make 19 objects, plus a tag on every 4th class. N = 100
// gives 1900 + 25, then 1 package, 3 data types and the model: 1930.
constexpr int attributesPerClass = 5;
constexpr int operationsPerClass = 3;
constexpr int parametersPerOperation = 2;
constexpr int tagEvery = 4;  // every 4th class is tagged
// Each string is the xid that attributes and parameters refer to; the name is the same string
// without its first two characters.
constexpr const char* dataTypes[] = {"dtString", "dtLong", "dtBoolean"};
// Paired by index with dataTypes, so the two arrays must keep the same order and length.
constexpr const char* typeCodes[] = {"VeskString", "VeskLong", "VeskBoolean"};

// References are made by building the target's xid again, so the prefixes used here must agree
// between the place that creates an object and the places that refer to it: id("c", 7) is "c7" in
// both.
std::string id(const char* prefix, long number) { return prefix + std::to_string(number); }

// The TypeCode library's factory, loaded with Ferrand and shared with it by none of its names.
TylburTypeCode* newTypeCode(const char* name) {
  using Create = TylburTypeCode* (*)(const char*);
  // The static makes the symbol lookup happen once, on the first call; RTLD_DEFAULT searches the
  // libraries already loaded into the process.
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "VESKCreate"));
  // A symbol that was not found gives a null type code, which build passes on to setTC.
  return create ? create(name) : nullptr;
}

// Builds the whole model from one number. Cross references are set by xid, not by pointer, so a
// class may refer to one that is created later.
struct ModelBuilder {
  // Counts the create calls. Each object but the model itself is added to a container, so this
  // equals what countObjects finds by walking the same tree.
  long objects = 0;

  // The xid has to be unique in the model because references are resolved by it. An empty name
  // leaves the name unset.
  FerrandObject* create(const char* className, const std::string& xid, const std::string& name) {
    FerrandObject* object = MOFCreate(className);
    setXid(object, xid.c_str());
    if (!name.empty()) setName(object, name.c_str());
    ++objects;
    return object;
  }

  // A refused object would be counted but missing from the tree, and the figures would describe
  // another model, so the process ends with status 2 instead.
  void add(FerrandObjectColl* collection, FerrandObject* object) {
    if (Add_Object(collection, object) == 0) {
      std::fprintf(stderr, "Add_Object refused %s\n", getXid(object));
      std::exit(2);
    }
  }

  static void multiplicity(FerrandMultiplicity* value, int32_t lower, int32_t upper) {
    set_lower_MultiplicityType(value, lower);
    set_upper_MultiplicityType(value, upper);
    set_is_unique_MultiplicityType(value, 1);
  }

  void addClass(FerrandObject* package, long i, long n) {
    const std::string cls = id("c", i);
    // The modulo closes the ring: with n = 100, class 99 refers to c0, so the neighbour is a class
    // that gets built. With n = 1 the class is its own neighbour.
    const std::string next = id("c", (i + 1) % n);
    const std::string as = id("as", i);
    FerrandObject* c = create("Class", cls, id("Class", i));
    // The supertypes form a binary tree: classes 1 and 2 specialise c0, 3 and 4 specialise c1.
    // Class 0 is the root and has none.
    if (i > 0) AddRefTo(getSupertypes(c), id("c", (i - 1) / 2).c_str());
    for (int a = 0; a < attributesPerClass; ++a) {
      FerrandObject* attribute = create("Attribute", cls + "a" + std::to_string(a), "attribute" + std::to_string(a));
      // The five attributes cycle through the types: String, Long, Boolean, String, Long.
      setType_ref(attribute, dataTypes[a % 3]);
      multiplicity(getMultiplicity(attribute), 1, a == 0 ? -1 : 1);
      add(getContents(c), attribute);
    }
    for (int o = 0; o < operationsPerClass; ++o) {
      const std::string op = cls + "o" + std::to_string(o);
      FerrandObject* operation = create("Operation", op, "operation" + std::to_string(o));
      for (int p = 0; p < parametersPerOperation; ++p) {
        FerrandObject* parameter = create("Parameter", op + "p" + std::to_string(p), "parameter" + std::to_string(p));
        // The first parameter takes a data type picked by the operation's number, the second
        // refers to the neighbour class, so half of the parameters point at another class.
        setType_ref(parameter, p == 0 ? dataTypes[o % 3] : next.c_str());
        multiplicity(getMultiplicity_Parameter(parameter), 0, 1);
        add(getContents(operation), parameter);
      }
      add(getContents(c), operation);
    }
    // The association to the neighbour; each class refers to its end through a Reference.
    FerrandObject* association = create("Association", as, "link" + std::to_string(i));
    // End 0 is typed by this class and end 1 by the neighbour.
    for (int e = 0; e < 2; ++e) {
      FerrandObject* end = create("AssociationEnd", as + "e" + std::to_string(e), e == 0 ? "source" : "target");
      setIsNavigable(end, 1);
      setType_ref(end, (e == 0 ? cls : next).c_str());
      multiplicity(getMultiplicity_AssociationEnd(end), 0, -1);
      add(getContents(association), end);
    }
    FerrandObject* reference = create("Reference", cls + "r", "target");
    setType_ref(reference, next.c_str());
    // This must spell the xid given to end 1 above; for class 7 it is "as7e1".
    setReferencedEnd_ref(reference, (as + "e1").c_str());
    add(getContents(c), reference);
    if (i % tagEvery == 0) {
      FerrandObject* tag = create("Tag", cls + "t", "documentation");
      FerrandAny* value = CreateCORBA_Any();
      setTagId(tag, "org.example.documentation");
      setString4CORBA_Any(value, ("Class number " + std::to_string(i)).c_str());
      Add_Simple(getValues(tag), value);
      // The tag enters the package's contents ahead of its class, so the reference points forward
      // and has to be an xid.
      AddRefTo(getElements(tag), cls.c_str());
      add(getContents(package), tag);
    }
    add(getContents(package), c);
    add(getContents(package), association);
  }

  // Returns the root, which the caller destroys. With n = 0 the model holds only the three data
  // types.
  FerrandObject* build(long n) {
    FerrandObject* model = create("Package", "m", "ScaleModel");
    for (int d = 0; d < 3; ++d) {
      FerrandObject* type = create("DataType", dataTypes[d], dataTypes[d] + 2);
      setTC(getTypeCode(type), newTypeCode(typeCodes[d]));
      add(getContents(model), type);
    }
    // Class 0 opens the first package, so this is set before addClass first uses it.
    FerrandObject* package = nullptr;
    for (long i = 0; i < n; ++i) {
      if (i % classesPerPackage == 0) {
        package = create("Package", id("p", i / classesPerPackage), id("package", i / classesPerPackage));
        add(getContents(model), package);
      }
      addClass(package, i, n);
    }
    return model;
  }
};

// Counts the object itself and, recursively, its contents, so the recursion is as deep as the
// containment.
long countObjects(FerrandObject* object) {
  long count = 1;
  FerrandObjectColl* contents = getContents(object);
  const int32_t size = Count_Object(contents);
  // Collection items are numbered from 1 to size inclusive.
  for (int32_t i = 1; i <= size; ++i) count += countObjects(Item_Object_inx(contents, i));
  return count;
}

int runExport(long n, int style, const char* file, int reps) {
  // Taken before the table and the model exist, so that model_rss_kb minus base_rss_kb shows what
  // they add.
  const long before = trimmedRssKb();
  FerrandRefTable* table = CreateRefTable(nullptr, "");
  ModelBuilder builder;
  FerrandObject* model = nullptr;
  const double build = seconds([&] {
    model = builder.build(n);
    setRefTable(model, table);
  });
  // Read before the first export, so memory used by the writer is not counted as the model's.
  const long rssModel = statusKb("VmRSS");
  // finalizeExport answers -1 on success. Starting at 0 makes a stream that never opens count as a
  // failure.
  int32_t written = 0;
  const double best = bestOf(reps, [&] {
    FerrandStream* out = initializeExport(file, "MOF13.dtd", "ferrand_scale_driver", "MOF", "1.3", "1.0", 0);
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
  // The peak is read while the model is still alive and after the exports, so it covers both
  // phases.
  std::printf("phase=export n=%ld style=mof%d objects=%ld bytes=%ld build_s=%.6f seconds=%.6f base_rss_kb=%ld "
              "model_rss_kb=%ld peak_rss_kb=%ld\n",
              n, style, builder.objects, fileBytes(file), build, best, before, rssModel, statusKb("VmHWM"));
  MOFDestroy(model);
  PopRefTable();
  return 0;
}

// Follows every reference the model was built with; answers how many did not lead to an object.
struct ReferenceWalk {
  long followed = 0;
  long missing = 0;

  // A null target counts in both fields, so missing is a part of followed, not an addition to it.
  void follow(FerrandObject* target) {
    ++followed;
    if (target == nullptr) ++missing;
  }

  void followAll(FerrandReferenceColl* references) {
    const int32_t size = Count_Reference(references);
    for (int32_t i = 1; i <= size; ++i) follow(ReferencedItem(references, i));
  }

  // The branches mirror the references addClass sets: 15 per class (5 attributes, 6 parameters, 2
  // ends, 2 from the Reference), 1 supertype for each class but the first, and 1 per tag. N = 100
  // gives 1500 + 99 + 25 = 1624. A reference kind added to the builder needs a branch here.
  void walk(FerrandObject* object) {
    const std::string_view type = getClassType(object);
    if (type == "Class") {
      followAll(getSupertypes(object));
    } else if (type == "Attribute" || type == "Parameter" || type == "AssociationEnd") {
      follow(getType(object));
    } else if (type == "Reference") {
      follow(getType(object));
      follow(getReferencedEnd(object));
    } else if (type == "Tag") {
      followAll(getElements(object));
    }
    FerrandObjectColl* contents = getContents(object);
    const int32_t size = Count_Object(contents);
    for (int32_t i = 1; i <= size; ++i) walk(Item_Object_inx(contents, i));
  }
};

int runImport(const char* file, int reps) {
  const long before = trimmedRssKb();
  long objects = 0;
  long after = 0;
  double best = std::numeric_limits<double>::max();
  double resolve = std::numeric_limits<double>::max();
  ReferenceWalk references;
  for (int rep = 0; rep < reps; ++rep) {
    FerrandRefTable* table = CreateRefTable(nullptr, "");
    FerrandObject* model = nullptr;
    // The timed part runs from opening the file to releasing the reader; counting and resolving
    // stay outside.
    best = std::min(best, seconds([&] {
      FerrandReader* reader = initializeImport(file, nullptr, 0);
      // Exactly one top-level item is accepted; otherwise model stays null and the import is
      // reported as failed. The item index starts at 0, unlike the collections' 1.
      if (importParseOK(reader) != 0 && countImportableContents(reader) == 1) {
        model = importContentItem(reader, 0, table);
      }
      finalizeImport(reader);
    }));
    if (model == nullptr) {
      std::fprintf(stderr, "import of %s failed\n", file);
      return 1;
    }
    // Read after the reader is finalized and while the model lives, so it shows what the model
    // alone keeps.
    after = trimmedRssKb();
    objects = countObjects(model);
    // The walk starts from fresh counters each time; otherwise the totals would grow with REPS.
    resolve = std::min(resolve, seconds([&] { references = ReferenceWalk{}; references.walk(model); }));
    MOFDestroy(model);
    PopRefTable();
  }
  std::printf("phase=import objects=%ld bytes=%ld seconds=%.6f base_rss_kb=%ld after_rss_kb=%ld peak_rss_kb=%ld "
              "resolve_s=%.6f references=%ld unresolved=%ld\n",
              objects, fileBytes(file), best, before, after, statusKb("VmHWM"), resolve, references.followed,
              references.missing);
  // The line is printed even when references are unresolved; only the exit status tells the two
  // cases apart.
  return references.missing == 0 ? 0 : 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: ferrand_scale_driver export N STYLE FILE [REPS]\n"
               "       ferrand_scale_driver import|dom FILE [REPS]\n");
  return 2;
}

// A missing argument gives 1, and so do "0", negative numbers and text that atoi reads as 0, so
// the measuring loops run at least once.
int repsArgument(int argc, char** argv, int position) {
  return argc > position ? std::max(1, std::atoi(argv[position])) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view mode = argv[1];
  try {
    // An export with too few arguments matches no mode and falls through to the usage text with
    // status 2.
    if (mode == "export" && argc >= 5) {
      return runExport(std::atol(argv[2]), std::atoi(argv[3]), argv[4], repsArgument(argc, argv, 5));
    }
    if (mode == "import") return runImport(argv[2], repsArgument(argc, argv, 3));
    if (mode == "dom") return bench::runDom(argv[2], repsArgument(argc, argv, 3));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const xercesc::XMLException&) {
    std::fprintf(stderr, "parser error\n");
    return 1;
  }
  return usage();
}
