// Main-menu entry 5: changing a design and converting its data.
#pragma once

void ChangeDesign();
