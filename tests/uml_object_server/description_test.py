"""The checks of the element class description: each broken copy of the real description fails
with the file and line of the fault."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
from metagen import com_model  # noqa: E402

DESCRIPTION = os.path.join(ROOT, "uml_object_server", "metamodel")
FILES = ("value_sets.lm", "classes.lm")

# (what, file, text replaced, replacement, line holding the fault, message part)
CASES = [
    ("wrong count", "classes.lm", "members 43: xid (rw), name (rw)", "members 42: xid (rw), name (rw)",
     "members 42:", "expands to 43 members, its line says 42"),
    ("repeated member", "classes.lm", "  members 8: as IUMLElement, then visibility (rw), GetOwned, SetOwnedRef",
     "  members 8: as IUMLElement, then visibility (rw), GetOwned, GetOwned",
     "members 8: as IUMLElement, then visibility", "lists GetOwned twice"),
    ("member of no inner class", "classes.lm", "  members 27: as IUMLComment, then messages (r)",
     "  members 27: as IUMLComment, then features (r)", "members 27: as IUMLComment, then features",
     "neither an own member"),
    ("member left out", "classes.lm", "  members 8: as IUMLElement, then lower (rw), upper (rw)",
     "  members 6: as IUMLElement, then lower (rw)", "members 6: as IUMLElement, then lower",
     "leaves out upper (rw)"),
    ("wrong mark", "classes.lm", "  members 6: as IUMLElement, then name (rw)",
     "  members 5: as IUMLElement, then name (r)", "members 5: as IUMLElement, then name (r)",
     "lists name (r), but it is name (rw)"),
    ("fault on a continuation line", "classes.lm", "    generalizations (r), specializations (r), realizations (r), specifications (r), features (r),",
     "    generalizations (r), specializations (r), realizations (r), specifications (r), features (r), features (r),",
     "specifications (r), features (r), features (r),", "lists features (r) twice"),
    ("unknown shorthand", "classes.lm", "  members 26: order A", "  members 26: order Z",
     "members 26: order Z", "unknown order Z"),
    ("value-set default outside the set", "classes.lm", 'valueset UMLAggregationKind = "none"',
     'valueset UMLAggregationKind = "None"', 'UMLAggregationKind = "None"', "needs a default among"),
    ("unknown class test", "classes.lm", "reference strict UMLNamespace", "reference strict UMLSpace",
     "reference strict UMLSpace", "unknown class test UMLSpace"),
    ("untyped reference with a class test", "classes.lm", "pair      Owned                      reference untyped",
     "pair      Owned                      reference untyped UMLClass", "reference untyped UMLClass",
     "an untyped one none"),
    ("unknown kind", "classes.lm", "property  isActive                   boolean",
     "property  isActive                   flag", "isActive                   flag", "cannot be of kind 'flag'"),
    ("unknown inner class", "classes.lm", "class UMLModel : UMLPackage", "class UMLModel : UMLPackag",
     "class UMLModel : UMLPackag", "unknown inner class UMLPackag"),
    ("member with two owners", "classes.lm", "class UMLModel : UMLPackage\n  method    FindById                   lookup",
     "class UMLModel : UMLPackage\n  property  name string\n  method    FindById                   lookup",
     "property  name string", "gets name from both"),
    ("repeated literal", "value_sets.lm", '"none" "shared" "composite"', '"none" "shared" "none"',
     '"none" "shared" "none"', "repeats a literal"),
]


def line_of(text, part):
    for number, line in enumerate(text.splitlines(), 1):
        if part in line:
            return number
    raise AssertionError(f"{part!r} not in the broken description")


class DescriptionTest(unittest.TestCase):
    def test_description_reads(self):
        model = com_model.read([os.path.join(DESCRIPTION, f) for f in FILES])
        self.assertEqual(len(model.element_classes()), 97)
        self.assertEqual(len(model.classes), 100)
        self.assertEqual(len(model.value_sets), 8)
        self.assertEqual([s.name for s in model.classes["UMLConstraint"].slots[:1]], ["get_name"])
        self.assertEqual([s.name for s in model.classes["UMLModelElement"].slots[:1]], ["get_xid"])

    def test_broken_descriptions_fail_with_file_and_line(self):
        originals = {}
        for f in FILES:
            with open(os.path.join(DESCRIPTION, f), encoding="utf-8") as source:
                originals[f] = source.read()
        for what, broken_file, old, new, fault_line, message in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                self.assertIn(old, originals[broken_file], what)
                paths = []
                for f in FILES:
                    text = originals[f].replace(old, new, 1) if f == broken_file else originals[f]
                    paths.append(os.path.join(folder, f))
                    with open(paths[-1], "w", encoding="utf-8") as out:
                        out.write(text)
                with self.assertRaises(com_model.MetamodelError) as caught:
                    com_model.read(paths)
                broken = originals[broken_file].replace(old, new, 1)
                where = f"{os.path.join(folder, broken_file)}:{line_of(broken, fault_line)}: error:"
                self.assertTrue(str(caught.exception).startswith(where), str(caught.exception))
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
