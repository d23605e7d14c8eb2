"""The generator's checks and the binding of the core: every fault names its file and line."""

import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from metagen.binding import Binding, read_binding  # noqa: E402
from metagen.checks import check  # noqa: E402
from metagen.model import EXTENSIONS, MetamodelError  # noqa: E402
from metagen.parser import parse_files  # noqa: E402


def check_description(path, capacity=None, described_root=False, extensions=(), value_types=()):
    model = parse_files([path])
    check(model, "Root", {"setXid"}, capacity, described_root, extensions, value_types)
    return model


class ChecksTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = os.path.join(folder.name, "m.mm")

    def describe(self, text):
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(text)
        return self.path

    def assertFault(self, text, line, message, capacity=None, described_root=False, extensions=(), value_types=()):
        with self.assertRaises(MetamodelError) as raised:
            check_description(self.describe(text), capacity, described_root, extensions, value_types)
        self.assertIn(f"{self.path}:{line}: error: {message}", str(raised.exception))

    def test_faults_name_file_and_line(self):
        cases = [
            ("package P\nclass A\n  colour c\n", 3, "unknown kind 'colour'"),
            ("package P\nclass A : B\n", 2, "unknown base B"),
            ("package P\nclass A : B\nclass B : A\n", 2, "cycle through A -> B -> A"),
            ("package P\nclass A\n  string n\n  boolean n\n", 4, "role n twice in A"),
            ("package P\nclass A\n  reference r Missing\n", 3, "unknown class Missing"),
            ("package P\nclass A\n  string xid names=setXid,getX,VBgetX\n", 3,
             "flat function setXid also made by the framework"),
            ("package P\nclass Root\n", 2, "Root is the root class"),
            ("class A\n", 1, "class before any package line"),
            ("package P\nenumeration E\n", 2, "enumeration E has no literals"),
        ]
        for text, line, message in cases:
            with self.subTest(message):
                self.assertFault(text, line, message)

    def test_what_a_profile_adds_is_refused_where_it_lacks_it(self):
        cases = [
            ("package P\nclass A\n  references r A transient\n", 3, "unknown option 'transient'"),
            ("package P\nclass A\n  operation all references\n", 3, "unknown kind 'operation'"),
            ("package P\nclass A\nenumeration A::_K\n  x\n", 3,
             "enumeration A::_K: no enumerations inside classes here"),
            ("package P\nclass A\n  value v Any\n", 3, "unknown kind 'value'"),
            ("package P\nclass A\n  valuelist v Any\n", 3, "unknown kind 'valuelist'"),
            ("package P\nclass A\n  embedded e A adopt\n", 3, "unknown option 'adopt'"),
        ]
        for text, line, message in cases:
            with self.subTest(message):
                self.assertFault(text, line, message)

    def test_a_described_root_and_the_additions(self):
        root = "package P\nclass Root\n  string name\n"
        model = check_description(self.describe(
            root + "class A : Root\n  references r A transient\n  operation all references\n"
            "enumeration A::_K\n  x y\nclass B : A\n  enumeration k A::_K\n"), None, True, EXTENSIONS)
        self.assertEqual([(c.name, c.id) for c in model.order], [("Root", 0), ("A", 1), ("B", 2)])
        self.assertEqual(model.classes["A"].own("references", written_only=True), [])
        cases = [
            ("package P\nclass Root : A\nclass A\n", 2, "the root Root has no bases"),
            (root + "class A\n", 4, "class A names no base (only the root Root has none)"),
            (root + "class A : Root\n  string s transient\n", 5,
             "transient is for references that are neither written nor read"),
            (root + "class A : Root\n  references r A readonly transient\n", 5,
             "transient is for references that are neither written nor read"),
            (root + "class A : Root\n  operation all Missing\n", 5, "operation all: unknown result Missing"),
            (root + "class A : Root\n  string all\n  operation setAll A\n", 6,
             "operation setAll has the name of a member"),
            (root + "class A : Root\n  operation all\n", 5, "expected operation NAME RESULT"),
            (root + "enumeration Missing::_K\n  x\n", 4, "enumeration Missing::_K inside unknown class Missing"),
            (root + "enumeration A::B::_K\n  x\nclass A : Root\n", 4, "bad enumeration name 'A::B::_K'"),
        ]
        for text, line, message in cases:
            with self.subTest(message):
                self.assertFault(text, line, message, None, True, EXTENSIONS)

    def test_plain_values_name_the_targets_value_types(self):
        root = "package P\nclass Root\n"
        model = check_description(self.describe(
            root + "class A : Root\n  value v Any adopt\n  value m Range\n  valuelist l Any\n"),
            None, True, EXTENSIONS, ["Any", "Range"])
        self.assertEqual([(f.kind, f.adopt) for f in model.classes["A"].features],
                         [("value", True), ("value", False), ("valuelist", False)])
        cases = [
            (root + "class A : Root\n  value v Missing\n", 4, "unknown value type Missing"),
            (root + "class A : Root\n  valuelist l A\n", 4, "unknown value type A"),
            (root + "class A : Root\n  valuelist l Any adopt\n", 4, "adopt is for values held through a pointer"),
            (root + "class A : Root\n  references r A adopt\n", 4, "adopt is for values held through a pointer"),
            (root + "class A : Root\n  value v\n", 4, "value v needs a type"),
        ]
        for text, line, message in cases:
            with self.subTest(message):
                self.assertFault(text, line, message, None, True, EXTENSIONS, ["Any", "Range"])

    def test_class_ids_stop_at_the_capacity(self):
        classes = "".join(f"class C{n}\n" for n in range(1, 5))
        check_description(self.describe("package P\n" + classes), capacity=5)
        self.assertFault("package P\n" + classes + "class C5\n", 6,
                         "class C5 would get id 5: there is room for 4 classes besides the root", capacity=5)


def binding(**switches):
    values = {"REPO_NAMESPACE": "lib", "REPO_ROOT_CLASS": "Root", "REPO_EXPORT": "LIB_EXPORT",
              "REPO_C_API": "LIB_EXPORT"}
    values.update({name: str(value) for name, value in switches.items()})
    return Binding("lib/binding.hpp", values, {"REPO_C_TYPE": ("name", "Lib##name")})


class BindingTest(unittest.TestCase):
    CORE = textwrap.dedent("""\
        #include "repository/config.hpp"
        namespace REPO_NAMESPACE {
        class REPO_EXPORT REPO_ROOT_CLASS;
        #if REPO_TOOLS
        #ifdef SOMETHING
        int tools;
        #endif
        #else
        int none;
        #endif
        #if !REPO_TOOLS
        int notTools;
        #endif
        REPO_C_API void f(REPO_C_TYPE(Object) * o);
        }
        """)

    def test_names_are_replaced_and_switches_resolved(self):
        self.assertEqual(binding(REPO_TOOLS=1).bind(self.CORE, "core.hpp"), textwrap.dedent("""\
            #include "lib/repository/config.hpp"
            namespace lib {
            class LIB_EXPORT Root;
            #ifdef SOMETHING
            int tools;
            #endif
            LIB_EXPORT void f(LibObject * o);
            }
            """))
        self.assertIn("int none;\nint notTools;\n", binding(REPO_TOOLS=0).bind(self.CORE, "core.hpp"))

    def test_faults_name_file_and_line(self):
        cases = [
            ("int a;\nREPO_UNKNOWN b;\n", "core.hpp:2: error: REPO_UNKNOWN is not in the binding"),
            ("#if REPO_NAMESPACE\n#endif\n", "core.hpp:1: error: REPO_NAMESPACE is no switch"),
            ("#if REPO_TOOLS\n#elif X\n#endif\n", "core.hpp:2: error: #elif after a binding switch"),
            ("#if REPO_TOOLS\nint a;\n", "core.hpp:2: error: conditional not closed"),
        ]
        for text, message in cases:
            with self.subTest(message):
                with self.assertRaises(MetamodelError) as raised:
                    binding(REPO_TOOLS=1).bind(text, "core.hpp")
                self.assertIn(message, str(raised.exception))

    def test_a_binding_header_needs_the_core_names(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "binding.hpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write("#define REPO_NAMESPACE lib\n#define REPO_ROOT_CLASS Root\n")
            with self.assertRaises(MetamodelError) as raised:
                read_binding(path)
            self.assertIn("the binding defines no REPO_EXPORT", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
