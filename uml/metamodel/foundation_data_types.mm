# Expressions and multiplicities: the data values that Foundation Core and the
# behavioural models hold by value; every class is also creatable on its own.

package Foundation.Data_Types

class ActionExpression : Expression

class ArgListsExpression : Expression

class BooleanExpression : Expression

class Expression
  string       language
  string       body

class IterationExpression : Expression

class MappingExpression : Expression

# Ranges are owned; reading creates each child by its tag, whatever class it names.
class Multiplicity
  composition  range         MultiplicityRange

class MultiplicityRange
  integer      lower
  integer      upper
  reference    multiplicity  Multiplicity

class ObjectSetExpression : Expression

class ProcedureExpression : Expression

class TimeExpression : Expression

class TypeExpression : Expression
