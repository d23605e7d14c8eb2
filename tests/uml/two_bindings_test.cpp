// Kestrom's C++ interface and the repository core bound a second time, for another library,
// meet in one translation unit: no binding macro reaches a user, and each library's root has
// what its binding chose.
#include <kestrom/kestrom.hpp>

#include <ferrand/repository/collections.hpp>
#include <ferrand/repository/factory.hpp>
#include <ferrand/repository/ref_table.hpp>
#include <ferrand/repository/root_object.hpp>
#include <ferrand/repository/simple_xlink.hpp>
#include <ferrand/repository/xmi_output.hpp>
#include <ferrand/repository/xmi_reader.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>

// The second library's C declarations; Kestrom's, which declare the same names for its own
// handles, cannot share a translation unit with them.
extern "C" {
#include <ferrand/repository/flat_framework.h>
}

#if defined(REPO_NAMESPACE) || defined(REPO_ROOT_CLASS) || defined(REPO_EXPORT) || defined(REPO_C_TYPE) || \
    defined(REPO_C_API) || defined(REPO_TOOL_DATA) || defined(REPO_GET_QUALIFIED_NAME)
#error "a binding macro reached a user of the headers"
#endif

namespace {

template <typename Root>
constexpr bool hasQualifiedName = requires(Root& r) { r.setQualifiedName(""); r.getQualifiedName(); };
template <typename Root>
constexpr bool hasFQN = requires(Root& r) { r.setFQN(""); r.getFQN(); };
template <typename Root>
constexpr bool hasToolData = requires(Root& r) { r.getToolObject(); r.getToolPointer(); };

TEST(TwoBindings, EachRootHasWhatItsBindingChose) {
  static_assert(hasQualifiedName<kestrom::RefBaseObj> && !hasFQN<kestrom::RefBaseObj>);
  static_assert(hasToolData<kestrom::RefBaseObj>);
  static_assert(hasFQN<ferrand::ModelElement> && !hasQualifiedName<ferrand::ModelElement>);
  static_assert(!hasToolData<ferrand::ModelElement>);
  static_assert(std::is_same_v<ferrand::RootObject, ferrand::ModelElement>);
  static_assert(!std::is_same_v<kestrom::ObjectCollection, ferrand::ObjectCollection>);
  static_assert(std::is_same_v<decltype(&setFQN), void (*)(FerrandObject*, const char*)>);
  static_assert(std::is_same_v<decltype(&VBgetFQN), std::int32_t (*)(const FerrandObject*, char*, std::int32_t)>);

  // Kestrom itself still works through its own copy.
  const std::unique_ptr<kestrom::RootObject> object(kestrom::createObject("Class"));
  ASSERT_NE(object, nullptr);
  object->setQualifiedName("Model::Class");
  EXPECT_STREQ(object->getQualifiedName(), "Model::Class");
}

}  // namespace
