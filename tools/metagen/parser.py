"""Reading the *.mm description files into the data model."""

import re

from .model import IDENTIFIER, KINDS, OPTIONS, UNTYPED_KINDS, Enumeration, Feature, MetaClass, Metamodel, \
    MetamodelError, Operation


def parse_files(paths):
    model = Metamodel({}, {})
    for path in paths:
        parse_file(path, model)
    return model


def parse_file(path, model):
    package = current = enumeration = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            words = line.split()
            if line[0].isspace():
                if enumeration is not None:
                    enumeration.literals.extend(words)
                elif current is not None and words[0] == "operation":
                    current.operations.append(parse_operation(words, where))
                elif current is not None:
                    current.features.append(parse_feature(words, where))
                else:
                    raise MetamodelError(where, "indented line outside a class or an enumeration")
                continue
            current = enumeration = None
            head, args = words[0], words[1:]
            if head == "package" and len(args) == 1:
                package = args[0]
            elif head == "enumeration" and len(args) == 1:
                enumeration = add_unique(model.enums, Enumeration(args[0], [], where), "enumeration")
            elif head == "class":
                if package is None:
                    raise MetamodelError(where, "class before any package line")
                current = add_unique(model.classes, parse_class(args, package, path, where), "class")
            else:
                raise MetamodelError(where, "expected package, enumeration or class")


def add_unique(table, item, what):
    if item.name in table:
        raise MetamodelError(item.where, f"{what} {item.name} defined twice (first at {table[item.name].where})")
    table[item.name] = item
    return item


def parse_class(args, package, path, where):
    name, _, bases = " ".join(args).partition(":")
    name = name.strip()
    base_list = [b for b in re.split(r"[,\s]+", bases) if b]
    for word in [name] + base_list:
        if not IDENTIFIER.fullmatch(word):
            raise MetamodelError(where, f"bad class name {word!r}")
    return MetaClass(name, package, base_list, path, where)


def parse_operation(words, where):
    if len(words) != 3 or not all(IDENTIFIER.fullmatch(w) for w in words[1:]):
        raise MetamodelError(where, "expected operation NAME RESULT")
    return Operation(words[1], words[2], where)


def parse_feature(words, where):
    kind, rest = words[0], words[1:]
    if kind not in KINDS:
        raise MetamodelError(where, f"unknown kind {kind!r}")
    if not rest or not IDENTIFIER.fullmatch(rest[0]):
        raise MetamodelError(where, f"{kind} needs a role name")
    role, rest = rest[0], rest[1:]
    ftype = ""
    if kind not in UNTYPED_KINDS:
        if not rest or rest[0].partition("=")[0] in OPTIONS:
            raise MetamodelError(where, f"{kind} {role} needs a type")
        ftype, rest = rest[0], rest[1:]
    options = {}
    for option in rest:
        key, equals, value = option.partition("=")
        if key not in OPTIONS or bool(equals) != OPTIONS[key] or (equals and not value):
            raise MetamodelError(where, f"unknown option {option!r}")
        if key in options:
            raise MetamodelError(where, f"option {key} given twice")
        options[key] = value
    names = options["names"].split(",") if "names" in options else []
    return Feature(kind, role, ftype, "readonly" in options, options.get("flat", ""), names,
                   options.get("backref", ""), where, "transient" in options, "adopt" in options)
