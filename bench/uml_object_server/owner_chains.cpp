// Chains of packages, each the only element of the one above, built through Lissow and Sarnec
// from the bottom up (each add puts the chain so far under a new package) and from the top
// down (each add puts a new package under the chain's end). Every add runs the servers' check
// against a cycle of owners. Prints each build's time at 4 000 and 40 000 packages and the
// growth from one to the other (linear gives 10).
#include <lissow/interfaces.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ptr.hpp>
#include <platform/com/registry.hpp>
#include <sarnec/interfaces.hpp>

#include "../measure.hpp"
#include "../servers.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::CreateByProgId;

constexpr int kSmall = 4000;
constexpr int kLarge = 40000;
constexpr int kRounds = 3;

// Puts item under owner: the server's add, given the two packages.
template <class Package>
using Add = std::function<void(Package& owner, Package& item)>;

template <class Package>
double Chain(int length, bool fromTheTop, const std::function<ComPtr<Package>(int)>& make, const Add<Package>& add) {
  std::vector<ComPtr<Package>> chain;
  chain.reserve(static_cast<std::size_t>(length));
  for (int level = 0; level < length; ++level) chain.push_back(make(level));
  return bench::seconds([&] {
    for (int step = 0; step + 1 < length; ++step) {
      const int upper = fromTheTop ? step : length - 2 - step;
      add(*chain[static_cast<std::size_t>(upper)], *chain[static_cast<std::size_t>(upper + 1)]);
    }
  });
}

ComPtr<lissow::IUMLPackage> LissowPackage(int level) {
  ComPtr<lissow::IUMLPackage> package;
  CreateByProgId(u"Lissow.UMLPackage", package);
  package->put_xid(Bstr(platform::com::ToUtf16("p" + std::to_string(level))).Get());
  return package;
}

void LissowAdd(lissow::IUMLPackage& owner, lissow::IUMLPackage& item) {
  ComPtr<lissow::IUMLObjectCollection> owned;
  owner.get_ownedElements(owned.Out());
  ComPtr<lissow::IUMLModelElement> element;
  ComPtr<lissow::IUMLPackage>(&item).As(element);
  owned->Add(element.Get());
}

ComPtr<sarnec::_YelNamespace> SarnecPackage(int level) {
  ComPtr<sarnec::_YelNamespace> package;
  CreateByProgId(u"Sarnec.YelPackage", package);
  ComPtr<sarnec::_YelModelElement> element;
  package.As(element);
  element->put_extId(Bstr(platform::com::ToUtf16("p" + std::to_string(level))).Get());
  return package;
}

void SarnecAdd(sarnec::_YelNamespace& owner, sarnec::_YelNamespace& item) {
  ComPtr<sarnec::_YelModelElement> element;
  ComPtr<sarnec::_YelNamespace>(&item).As(element);
  sarnec::_YelModelElement* pointer = element.Get();
  owner.AddOwnedElement(&pointer);
}

template <class Package>
void Report(const char* server, const std::function<ComPtr<Package>(int)>& make, const Add<Package>& add) {
  for (const bool fromTheTop : {false, true}) {
    const auto run = [&](int length) { return Chain<Package>(length, fromTheTop, make, add); };
    const double small = run(kSmall);
    const double large = run(kLarge);
    const bench::Growth growth = bench::growthInRounds(kRounds, [&] { return run(kSmall); }, [&] { return run(kLarge); });
    std::printf("%s, from the %s: %d packages %.3f s, %d packages %.3f s, growth %.1f (%.1f to %.1f)\n", server,
                fromTheTop ? "top" : "bottom", kSmall, small, kLarge, large, growth.median, growth.lowest,
                growth.highest);
  }
}

}  // namespace

int main() {
  bench::keepFreedMemory();
  platform::com::registry::ScopedRegistry registry;
  if (!bench::RegisterServer(LISSOW_LIBRARY) || !bench::RegisterServer(SARNEC_LIBRARY)) return 1;
  Report<lissow::IUMLPackage>("Lissow", LissowPackage, LissowAdd);
  Report<sarnec::_YelNamespace>("Sarnec", SarnecPackage, SarnecAdd);
  platform::com::Shutdown();
  return 0;
}
