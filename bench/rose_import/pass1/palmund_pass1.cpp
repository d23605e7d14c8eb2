// The import's first pass at scale: documents of N classes (packages of 100, each class with
// three attributes and two operations with a parameter each), loaded by the DOM server and then
// read by LoadSymbols. Prints both times (the best of three), pass 1 against the load, and the
// growth from 1 000 to 10 000 classes (linear growth gives 10).
#include "rose_import/support/import_state.hpp"
#include "rose_import/pass1/load_symbols.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>
#include <vendle/xmldom.hpp>

#include "../../measure.hpp"
#include "../../servers.hpp"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

// The name goes into the markup unescaped, so it must hold no markup characters. The names passed
// here are letters and digits.
std::string Name(const std::string& name) {
  return "<Foundation.Core.ModelElement.name>" + name + "</Foundation.Core.ModelElement.name>";
}

// The id serves as the element's name too, and `children` must be finished markup, which lets
// calls nest: an operation takes its parameter as another Feature.
std::string Feature(const std::string& tag, const std::string& id, const std::string& children) {
  return "<" + tag + " xmi.id='" + id + "'>" + Name(id) + children + "</" + tag + ">";
}

// A document of the given number of classes, written to path.
void WriteDocument(const std::string& path, int classes) {
  std::ofstream out(path);
  out << "<?xml version='1.0'?>\n<XMI xmi.version='1.0'><XMI.header><XMI.metamodel xmi.name='UML' xmi.version='1.1'/>"
         "</XMI.header><XMI.content><Model_Management.Model xmi.id='m'>"
      << Name("Scale") << "<Foundation.Core.Namespace.ownedElement>\n";
  for (int first = 0; first < classes; first += 100) {
    const std::string package = "p" + std::to_string(first);
    out << "<Model_Management.Package xmi.id='" << package << "'>" << Name(package)
        << "<Foundation.Core.Namespace.ownedElement>\n";
    // The second condition shortens the last package: 250 classes give packages of 100, 100 and
    // 50.
    for (int index = first; index < first + 100 && index < classes; ++index) {
      const std::string id = "c" + std::to_string(index);
      out << "<Foundation.Core.Class xmi.id='" << id << "'>" << Name(id) << "<Foundation.Core.Classifier.feature>";
      for (int a = 0; a < 3; ++a) {
        // Every attribute has class c0 as its type. It is the first class written, so the
        // reference has a target in a document of any size above zero.
        out << Feature("Foundation.Core.Attribute", id + "a" + std::to_string(a),
                       "<Foundation.Core.StructuralFeature.multiplicity>0..*</Foundation.Core.StructuralFeature.multiplicity>"
                       "<Foundation.Core.StructuralFeature.type><XMI.reference xmi.idref='c0'/>"
                       "</Foundation.Core.StructuralFeature.type>");
      }
      for (int o = 0; o < 2; ++o) {
        // Ids grow from the owner's id, which keeps them unique: class c7 has the operations c7o0
        // and c7o1, and their parameters are c7o0p and c7o1p.
        const std::string operation = id + "o" + std::to_string(o);
        out << Feature("Foundation.Core.Operation", operation,
                       "<Foundation.Core.BehavioralFeature.parameter>" +
                           Feature("Foundation.Core.Parameter", operation + "p",
                                   "<Foundation.Core.Parameter.kind xmi.value='in'/>") +
                           "</Foundation.Core.BehavioralFeature.parameter>");
      }
      out << "</Foundation.Core.Classifier.feature></Foundation.Core.Class>\n";
    }
    out << "</Foundation.Core.Namespace.ownedElement></Model_Management.Package>\n";
  }
  out << "</Foundation.Core.Namespace.ownedElement></Model_Management.Model></XMI.content></XMI>\n";
}

// Creates the document by its registered name, so the servers must be registered first.
ComPtr<vendle::IXMLDOMDocument> Load(const std::string& path) {
  ComPtr<vendle::IXMLDOMDocument> document;
  if (platform::com::FAILED(platform::com::CreateByProgId(u"Vendle.XMLDOMDocument", document))) std::abort();
  platform::com::VARIANT_BOOL loaded = 0;
  // Both the result code and the loaded flag must report success. Aborting on either keeps a
  // failed load from being timed as a fast one.
  if (document->load(Bstr::FromUtf8(path).Get(), &loaded) != platform::com::S_OK || loaded == 0) std::abort();
  return document;
}

// Drops the references to the model and the two namespaces that the global import state keeps
// between passes.
void ReleaseFirstPass() {
  palmund::ImportState& state = palmund::State();
  state.umlModel.Reset();
  state.umlNamespace.Reset();
  state.yelNamespace.Reset();
}

struct Times {
  double load = 0;
  double pass1 = 0;
};

// Measures one size: writes the document, times the load, then times pass 1 on a document loaded
// once more outside the timing. The file is removed before returning.
Times Run(int classes) {
  const std::string path = "/tmp/palmund_pass1_bench_" + std::to_string(classes) + ".xml";
  WriteDocument(path, classes);
  Times times;
  // The returned document is dropped at once, so giving up that reference is part of the timed
  // load.
  times.load = bench::bestOf(3, [&] { Load(path); });
  const ComPtr<vendle::IXMLDOMDocument> document = Load(path);
  // Starting from the largest double lets the first repetition set the time.
  times.pass1 = std::numeric_limits<double>::max();
  for (int rep = 0; rep < 3; ++rep) {
    ReleaseFirstPass();  // the previous run's objects go outside the timing
    times.pass1 = std::min(
        times.pass1, bench::seconds([&] {
          // A result other than 0 ends the program, so the time printed always belongs to passes
          // that succeeded.
          if (palmund::pass1::LoadSymbols(palmund::State(), *document, {u"Corvan.Orlavane.1"}, u"Logical View") != 0) {
            std::abort();
          }
        }));
  }
  // Without this the global state would still hold the last pass's objects when main calls
  // Shutdown.
  ReleaseFirstPass();
  std::remove(path.c_str());
  // Pass 1 is set against the load of the same document: 0.2 s of load and 0.5 s of pass 1 print
  // 2.50.
  std::printf("N=%d load %.3f s, pass 1 %.3f s, pass 1 / load %.2f (at most 3)\n", classes, times.load, times.pass1,
              times.pass1 / times.load);
  return times;
}

}  // namespace

// The registry scope comes first, then the servers, since Load creates its document by name. A
// failed registration returns 1 before anything is measured.
int main() {
  platform::com::registry::ScopedRegistry registry;
  for (const char* library : {PALMUND_BENCH_VENDLE, PALMUND_BENCH_LISSOW, PALMUND_BENCH_SARNEC})
    if (!bench::RegisterServer(library)) return 1;
  palmund::Main();
  const Times small = Run(1000);
  const Times large = Run(10000);
  // Growth is the large time over the small one: 0.05 s and 0.52 s give 10.4. The limits are
  // printed for the reader and do not change the exit code.
  std::printf("growth 1000 -> 10000 classes (at most 11): load %.1f, pass 1 %.1f\n", large.load / small.load,
              large.pass1 / small.pass1);
  platform::com::Shutdown();
  return 0;
}
