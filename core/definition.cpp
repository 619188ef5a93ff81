#include "core/definition.h"

DefinitionRecord Definition;
FileSetRecord FileSet;
