/*
 * Defines the shared design globals and picks the blank replacing separator bytes.
 */
#include "core/definition.h"

DefinitionRecord Definition;
FileSetRecord FileSet;

const char* SeparatorStandIn(uint8_t separator) { return separator == ' ' ? "\x81\x40" : " "; }
