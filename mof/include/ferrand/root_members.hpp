// The members of the root ModelElement beyond the framework's identity part: the MOF dependency
// kinds and the described features. Included into the body of the root class.
 public:
  // The MOF dependency kinds, offered to callers; nothing in the library reads them.
  static const char* const ContainerDep;
  static const char* const ContentsDep;
  static const char* const SignatureDep;
  static const char* const ConstraintDep;
  static const char* const ConstrainedElementsDep;
  static const char* const SpecializationDep;
  static const char* const ImportDep;
  static const char* const TypeDefinitionDep;
  static const char* const ReferencedEndsDep;
  static const char* const TaggedElementsDep;
  static const char* const IndirectDep;
  static const char* const AllDep;

#include <ferrand/generated/root_features.hpp>
