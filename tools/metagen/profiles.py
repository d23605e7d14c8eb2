"""The profiles: per generated library, its target and that target's settings."""

from .targets import com, repository

# name -> (target module, the target's profile)
PROFILES = {
    "uml": (repository, repository.Profile(
        binding="uml/binding.hpp", short_prefix="UML:", object_coll="UML_ObjectColl",
        reference_coll="UML_ReferenceColl", c_header="kestrom/kestrom.h", create="UMLCreate",
        destroy="UMLDestroy")),
    "com": (com, com.Profile(library="Lissow", type_library="LissowLib", namespace="lissow",
                             source="uml_object_server/metamodel")),
}
