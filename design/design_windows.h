// The small windows of the design menus: title, base name and the line mode of
// data entry. New design and design change open them alike.
#pragma once
#include "ui/text_ops.h"

void EditTitle();
void EditBaseName();
void ChooseEntryRows();

// What a typed base name is, once checked: accepted (name = the upper-cased name),
// refused because it names a drive, directory or extension, or refused because DOS
// cannot make a file of it.
enum BaseNameCheck { kBaseNameAccepted = 0, kBaseNameHasPath = 1, kBaseNameInvalid = 2 };
BaseNameCheck CheckBaseName(const Text& typed, Text& name);
