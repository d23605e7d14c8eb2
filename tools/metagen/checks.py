"""The checks every target relies on. Each fault names the file and line it comes from."""

from collections import defaultdict

from .model import HELD_KINDS, IDENTIFIER, READONLY_KINDS, REFERENCE_KINDS, VALUE_KINDS, MetamodelError
from .names import flat_functions, member_names, member_shapes


def check(model, root, reserved, capacity=None, described_root=False, extensions=(), value_types=()):
    """Fails at the first fault; fixes the class order and the class ids.

    root: the name of the target's root class, which no described class may take unless
    described_root (then it is the one class without bases, and keeps id 0);
    reserved: flat names the target makes itself; capacity: how many class ids (the root's 0
    included) the target has room for, None when unbounded; extensions: what of
    model.EXTENSIONS the target offers; value_types: the names of the target's plain value types.
    """
    for e in model.enums.values():
        check_enumeration(e, model, extensions)
    for c in model.classes.values():
        check_class(c, model, root, described_root, extensions, value_types)
    model.order = dependency_order(model.classes)
    for number, c in enumerate([c for c in model.order if c.name != root], 1):
        c.id = number
        if capacity is not None and c.id >= capacity:
            raise MetamodelError(c.where, f"class {c.name} would get id {c.id}: there is room for "
                                          f"{capacity - 1} classes besides the root")
    check_shared_members(model)
    check_flat_names(model, reserved)


def check_enumeration(e, model, extensions):
    if e.owner:
        if "nested-enumeration" not in extensions:
            raise MetamodelError(e.where, f"enumeration {e.name}: no enumerations inside classes here")
        if e.owner not in model.classes:
            raise MetamodelError(e.where, f"enumeration {e.name} inside unknown class {e.owner}")
    if not IDENTIFIER.fullmatch(e.local_name) or e.name.count("::") > 1:
        raise MetamodelError(e.where, f"bad enumeration name {e.name!r}")
    if e.name in model.classes:
        raise MetamodelError(e.where, f"{e.name} is a class and an enumeration")
    if not e.literals:
        raise MetamodelError(e.where, f"enumeration {e.name} has no literals")
    for literal in e.literals:
        if not IDENTIFIER.fullmatch(literal):
            raise MetamodelError(e.where, f"bad literal {literal!r}")
        if e.literals.count(literal) > 1:
            raise MetamodelError(e.where, f"literal {literal} twice in {e.name}")


def check_class(c, model, root, described_root, extensions, value_types):
    if c.name == root:
        if not described_root:
            raise MetamodelError(c.where, f"{c.name} is the root class")
        if c.bases:
            raise MetamodelError(c.where, f"the root {c.name} has no bases")
    elif described_root and not c.bases:
        raise MetamodelError(c.where, f"class {c.name} names no base (only the root {root} has none)")
    for o in c.operations:
        if "operation" not in extensions:
            raise MetamodelError(o.where, "unknown kind 'operation'")
        if o.result != "references" and o.result not in model.classes:
            raise MetamodelError(o.where, f"operation {o.name}: unknown result {o.result}")
        if any(o.name in member_names(f) for f in c.features):
            raise MetamodelError(o.where, f"operation {o.name} has the name of a member")
    for b in c.bases:
        if b not in model.classes:
            raise MetamodelError(c.where, f"unknown base {b}")
        if c.bases.count(b) > 1:
            raise MetamodelError(c.where, f"base {b} given twice")
    roles = set()
    for f in c.features:
        if f.role in roles:
            raise MetamodelError(f.where, f"role {f.role} twice in {c.name}")
        roles.add(f.role)
        check_feature(c, f, model, extensions, value_types)


def check_feature(c, f, model, extensions, value_types):
    if f.kind == "enumeration" and f.type not in model.enums:
        raise MetamodelError(f.where, f"unknown enumeration {f.type}")
    if f.kind in VALUE_KINDS:
        if "values" not in extensions:
            raise MetamodelError(f.where, f"unknown kind {f.kind!r}")
        if f.type not in value_types:
            raise MetamodelError(f.where, f"unknown value type {f.type}")
    if f.adopt and ("values" not in extensions or f.kind != "value"):
        raise MetamodelError(f.where, "adopt is for values held through a pointer" if "values" in extensions
                             else "unknown option 'adopt'")
    if f.kind in HELD_KINDS + REFERENCE_KINDS and f.type not in model.classes:
        raise MetamodelError(f.where, f"unknown class {f.type}")
    if f.kind == "composition" and f.type != "any" and f.type not in model.classes:
        raise MetamodelError(f.where, f"unknown class {f.type}")
    if f.readonly and f.kind not in READONLY_KINDS:
        raise MetamodelError(f.where, "readonly is for references and compositions")
    if f.transient and "transient" not in extensions:
        raise MetamodelError(f.where, "unknown option 'transient'")
    if f.transient and (f.kind not in REFERENCE_KINDS or f.readonly):
        raise MetamodelError(f.where, "transient is for references that are neither written nor read")
    if f.suffix and f.suffix != c.name:
        raise MetamodelError(f.where, f"flat={f.suffix} in class {c.name}: a flat name carries its own class name")
    if f.names and len(f.names) != len(member_shapes(f)):
        raise MetamodelError(f.where, f"names= needs {len(member_shapes(f))} names")
    if f.backref:
        if f.kind != "composition":
            raise MetamodelError(f.where, "backref is for compositions only")
        target, _, role = f.backref.partition(".")
        owner = model.classes.get(target)
        if owner is None or not any(g.role == role and g.kind == "reference" for g in owner.features):
            raise MetamodelError(f.where, f"backref {f.backref} names no single reference")


def dependency_order(classes):
    """Bases and held values before the classes that need them; otherwise file order."""
    order, state = [], {}

    def visit(c, chain):
        if state.get(c.name) == "done":
            return
        if state.get(c.name) == "busy":
            raise MetamodelError(c.where, f"cycle through {' -> '.join(chain)}")
        state[c.name] = "busy"
        for b in c.bases:
            visit(classes[b], chain + [b])
        for f in c.own(*HELD_KINDS):
            visit(classes[f.type], chain + [f.type])
        state[c.name] = "done"
        order.append(c)

    for c in classes.values():
        visit(c, [c.name])
    return order


def check_shared_members(model):
    """Of the classes that have a member of the same name, exactly one keeps the plain flat names."""
    sharing = defaultdict(list)
    for c in model.order:
        for f in c.features:
            if not f.names:
                sharing[member_names(f).getter].append((c, f))
    for getter, owners in sharing.items():
        plain = [f for _, f in owners if not f.suffix]
        if len(owners) == 1 and not plain:
            raise MetamodelError(owners[0][1].where, f"flat= on {getter}, which no other class has")
        if len(owners) > 1 and len(plain) != 1:
            where = plain[1].where if plain else owners[0][1].where
            classes = ", ".join(c.name for c, _ in owners)
            raise MetamodelError(where, f"{getter} of {classes}: exactly one keeps the plain flat names")


def check_flat_names(model, reserved):
    made_by = {name: "the framework" for name in reserved}
    for c in model.order:
        for f in c.features:
            for name, _, _ in flat_functions(f):
                if name in made_by:
                    raise MetamodelError(f.where, f"flat function {name} also made by {made_by[name]}")
                made_by[name] = f.where
