"""The profiles: per generated library, its target and that target's settings."""

from .model import EXTENSIONS
from .targets import com, repository

# name -> (target module, the target's profile)
PROFILES = {
    "uml": (repository, repository.Profile(
        binding="uml/binding.hpp", short_prefix="UML:", object_coll="UML_ObjectColl",
        reference_coll="UML_ReferenceColl", c_header="kestrom/kestrom.h", create="UMLCreate",
        destroy="UMLDestroy")),
    "mof": (repository, repository.Profile(
        binding="mof/binding.hpp", short_prefix="Model:", object_coll="MOF_ObjectColl",
        reference_coll="MOF_ReferenceColl", c_header="ferrand/ferrand.h", create="MOFCreate",
        destroy="MOFDestroy", described_root=True, extensions=EXTENSIONS,
        value_types=(("CORBA_Any", "FerrandAny"), ("CORBA_TypeCode", "FerrandTypeCodeHolder"),
                     ("_MultiplicityType", "FerrandMultiplicity")),
        value_list=("MOF_SimpleColl", "FerrandSimpleColl"), values_header="ferrand/values.hpp")),
    "com": (com, com.Profile(library="Lissow", type_library="LissowLib", namespace="lissow",
                             source="uml_object_server/metamodel")),
}
