// Main-menu entry 4: a new questionnaire design, built in the Definition and
// written as a new file set when the user decides.
#pragma once

void NewDesign();
// Menu entry M): asks for the path of NAME.DSN and writes the new file set;
// saved = true when NAME.DSN was written and the design became the target.
void SaveNewDesign(bool& saved);
