// A program built against the installed tree: Kestrom's C++ and C interfaces in one source.
#include <kestrom/kestrom.h>
#include <kestrom/kestrom.hpp>

#include <cstdio>
#include <cstring>
#include <memory>

int main() {
  const std::unique_ptr<kestrom::RootObject> object(kestrom::createObject("UML:Class"));
  auto* handle = reinterpret_cast<KestromObject*>(object.get());
  setName(handle, "Installed");
  const auto* modelElement = dynamic_cast<const kestrom::ModelElement*>(object.get());
  if (modelElement == nullptr || std::strcmp(modelElement->getName(), "Installed") != 0) {
    std::puts("the installed library does not answer");
    return 1;
  }
  return 0;
}
