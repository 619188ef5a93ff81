// Main-menu entry 4: a new questionnaire design.
#pragma once

void NewDesign();
