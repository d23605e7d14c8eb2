"""Generates the classes of a model library from its metamodel description.

The package reads the *.mm files of a metamodel folder (format: uml/metamodel/README.md) into a
data model (parser, model), checks them without regard to any target (checks) and hands them to
the target of the chosen profile (profiles, targets/). A repository target also binds the
repository core to its library (binding). The COM target (targets/com.py, the element classes
of a COM server) reads its own description format with com_model (format:
uml_object_server/metamodel/README.md). A fault in a description stops the build with its file
and line.
"""
