// Scale of the Lissow server: N classes in packages of 100, five attributes each typed by id,
// built through the class factories; then every GetType once, FindById for every id and every
// collection walked by index. Prints objects per second per phase, bytes per class, and the
// time ratio from 10 000 to 100 000 classes (linear growth gives 10). The read phases take the
// best of three runs; the growth is measured in alternated rounds of both sizes.
#include <lissow/interfaces.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>

#include "../measure.hpp"
#include "../servers.hpp"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using lissow::IUMLAttribute;
using lissow::IUMLClass;
using lissow::IUMLModel;
using lissow::IUMLModelElement;
using lissow::IUMLObjectCollection;
using lissow::IUMLPackage;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::IUnknown;
using platform::com::LONG;

constexpr int kClassesPerPackage = 100;
constexpr int kAttributesPerClass = 5;

template <class I>
class Factory {
 public:
  explicit Factory(const platform::com::CLSID& clsid) {
    platform::com::CoGetClassObject(clsid, platform::com::CLSCTX_INPROC_SERVER, nullptr,
                                    platform::com::IID_IClassFactory, factory_.OutVoid());
  }
  ComPtr<I> New() const {
    ComPtr<I> result;
    factory_->CreateInstance(nullptr, I::iid, result.OutVoid());
    return result;
  }

 private:
  ComPtr<platform::com::IClassFactory> factory_;
};

// The best time of reps runs of phase.
double Seconds(const std::function<void()>& phase, int reps = 1) {
  double best = 0;
  for (int rep = 0; rep < reps; ++rep) {
    const auto start = std::chrono::steady_clock::now();
    phase();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = rep == 0 ? seconds : std::min(best, seconds);
  }
  return best;
}

constexpr int kReadReps = 3;

// Ids of one length at every size, so that no size gains from short-string storage.
std::u16string Number(int n) {
  std::string digits = std::to_string(n);
  return platform::com::ToUtf16(std::string(7 - std::min<std::size_t>(7, digits.size()), '0') + digits);
}

// Bytes the allocator has handed out, the blocks it maps on their own included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Result {
  double build, types, finds, walk;
  double bytesPerClass;
  long objects, attributes, ids, walked;
};

// Every member of the collection by position, counted into walked.
void Walk(IUMLObjectCollection* collection, long& walked, const std::function<void(IUMLModelElement*)>& visit) {
  LONG count = 0;
  collection->Count(&count);
  for (LONG i = 1; i <= count; ++i) {
    ComPtr<IUMLModelElement> item;
    collection->Item(platform::com::Variant(i), item.Out());
    ++walked;
    if (visit) visit(item.Get());
  }
}

Result Run(int classes) {
  Result r{};
  const Factory<IUMLModel> models(lissow::CLSID_UMLModel);
  const Factory<IUMLPackage> packages(lissow::CLSID_UMLPackage);
  const Factory<IUMLClass> classFactory(lissow::CLSID_UMLClass);
  const Factory<IUMLAttribute> attributeFactory(lissow::CLSID_UMLAttribute);
  const Factory<IUMLModelElement> dataTypes(lissow::CLSID_UMLDataType);
  std::vector<ComPtr<IUMLAttribute>> attributes;
  std::vector<std::u16string> ids;
  attributes.reserve(static_cast<std::size_t>(classes) * kAttributesPerClass);
  ComPtr<IUMLModel> model;
  const std::size_t before = HeapInUse();
  const Bstr typeId(u"int");
  r.build = Seconds([&] {
    model = models.New();
    model->put_xid(Bstr(u"model").Get());
    ComPtr<IUMLObjectCollection> top;
    model->get_ownedElements(top.Out());
    ComPtr<IUMLModelElement> type = dataTypes.New();
    type->put_xid(typeId.Get());
    top->Add(type.Get());
    r.objects = 2;
    for (int p = 0; p * kClassesPerPackage < classes; ++p) {
      ComPtr<IUMLPackage> package = packages.New();
      const std::u16string packageId = u"p" + Number(p);
      package->put_xid(Bstr(packageId).Get());
      ComPtr<IUMLObjectCollection> owned;
      package->get_ownedElements(owned.Out());
      for (int c = p * kClassesPerPackage; c < classes && c < (p + 1) * kClassesPerPackage; ++c) {
        ComPtr<IUMLClass> cls = classFactory.New();
        const std::u16string classId = u"c" + Number(c);
        cls->put_xid(Bstr(classId).Get());
        ids.push_back(classId);
        ComPtr<IUMLObjectCollection> features;
        cls->get_features(features.Out());
        for (int a = 0; a < kAttributesPerClass; ++a) {
          ComPtr<IUMLAttribute> attribute = attributeFactory.New();
          const std::u16string attributeId = classId + u"a" + static_cast<char16_t>(u'0' + a);
          attribute->put_xid(Bstr(attributeId).Get());
          attribute->SetTypeRef(typeId.Get());
          ComPtr<IUMLModelElement> element;
          attribute.As(element);
          features->Add(element.Get());
          ids.push_back(attributeId);
          attributes.push_back(attribute);
          ++r.objects;
        }
        ComPtr<IUMLModelElement> element;
        cls.As(element);
        owned->Add(element.Get());
        ++r.objects;
      }
      ComPtr<IUMLModelElement> element;
      package.As(element);
      top->Add(element.Get());
      ++r.objects;
    }
  });
  r.bytesPerClass = static_cast<double>(HeapInUse() - before) / classes;
  r.types = Seconds([&] {
    for (const auto& attribute : attributes) {
      ComPtr<IUMLModelElement> type;
      attribute->GetType(type.Out());
    }
  }, kReadReps);
  r.attributes = static_cast<long>(attributes.size());
  r.finds = Seconds([&] {
    for (const auto& id : ids) {
      ComPtr<IUMLModelElement> found;
      model->FindById(Bstr(id).Get(), found.Out());
    }
  }, kReadReps);
  r.ids = static_cast<long>(ids.size());
  r.walk = Seconds([&] {
    r.walked = 0;
    ComPtr<IUMLObjectCollection> top;
    model->get_ownedElements(top.Out());
    Walk(top.Get(), r.walked, [&](IUMLModelElement* package) {
      ComPtr<IUMLPackage> p;
      ComPtr<IUnknown>(package).As(p);
      if (!p) return;
      ComPtr<IUMLObjectCollection> owned;
      p->get_ownedElements(owned.Out());
      Walk(owned.Get(), r.walked, [&](IUMLModelElement* cls) {
        ComPtr<IUMLClass> c;
        ComPtr<IUnknown>(cls).As(c);
        ComPtr<IUMLObjectCollection> features;
        c->get_features(features.Out());
        Walk(features.Get(), r.walked, nullptr);
      });
    });
  }, kReadReps);
  attributes.clear();
  model.Reset();
  platform::com::Shutdown();  // releases the registry, and with it the model
  return r;
}

void Print(int classes, const Result& r) {
  std::printf("N=%d build %.0f objects/s, GetType %.0f/s, FindById %.0f/s, walk %.0f items/s, %.0f bytes/class\n",
              classes, r.objects / r.build, r.attributes / r.types, r.ids / r.finds, r.walked / r.walk,
              r.bytesPerClass);
}

}  // namespace

int main() {
  bench::keepFreedMemory();
  platform::com::registry::ScopedRegistry registry;
  if (!bench::RegisterServer(LISSOW_LIBRARY_PATH)) return 1;
  // Rounds of two runs at 10 000 classes, one at 100 000 and two more at 10 000: each phase's
  // growth is the median round's (bench::roundRatio), printed with the rounds' range.
  constexpr int kRounds = 5;
  constexpr int kSmall = 10000;
  constexpr int kLarge = 100000;
  using Phase = double Result::*;
  constexpr std::array<std::pair<const char*, Phase>, 4> phases{
      {{"build", &Result::build}, {"GetType", &Result::types}, {"FindById", &Result::finds}, {"walk", &Result::walk}}};
  std::array<std::vector<double>, phases.size()> ratios;
  Run(kLarge);  // the allocator holds the pages of the largest run from here on
  for (int round = 0; round < kRounds; ++round) {
    std::array<Result, 4> smalls;
    for (int i = 0; i < 2; ++i) smalls[static_cast<std::size_t>(i)] = Run(kSmall);
    const Result large = Run(kLarge);
    for (int i = 2; i < 4; ++i) smalls[static_cast<std::size_t>(i)] = Run(kSmall);
    if (round == 0) {
      Print(kSmall, smalls[0]);
      Print(kLarge, large);
    }
    for (std::size_t p = 0; p < phases.size(); ++p) {
      std::array<double, 4> times{};
      for (std::size_t i = 0; i < times.size(); ++i) times[i] = smalls[i].*phases[p].second;
      ratios[p].push_back(bench::roundRatio(times, large.*phases[p].second));
    }
  }
  std::printf("time ratio %d -> %d (at most 11), the median of %d rounds and their range:\n", kSmall, kLarge, kRounds);
  for (std::size_t p = 0; p < phases.size(); ++p) {
    const bench::Growth growth = bench::growthOf(ratios[p]);
    std::printf("  %-8s %.1f (%.1f to %.1f)\n", phases[p].first, growth.median, growth.lowest, growth.highest);
  }
  return 0;
}
