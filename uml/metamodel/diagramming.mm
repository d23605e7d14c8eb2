# Diagrams and their elements; the texts are stored and written, never interpreted.

package Diagramming

# owner is also set by the ModelElement reader (its ownedDiagram backref).
class Diagram : PresentationElement
  string       name          flat=Diagram
  string       toolName
  string       diagramType
  string       style
  reference    owner         ModelElement    flat=Diagram
  composition  element       DiagramElement

# The diagram reference is never set by the Diagram reader: only what the document holds.
class DiagramElement : PresentationElement
  string       geometry
  string       style         flat=DiagramElement
  reference    diagram       Diagram
