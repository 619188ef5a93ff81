// How the terminal display draws the graphics plane behind the text.
#pragma once

// What the settings ask for (GRAPHICS=auto|sixel|kitty|cells). auto: what the
// terminal answers at start; cells: the plane shows through blank cells as
// colours and shades, on every terminal, and nothing is asked.
enum class GraphicsChoice { kAuto, kSixel, kKitty, kCells };
// What the display does: cells, sixel images, or kitty images.
enum class GraphicsMode { kCells, kSixel, kKitty };
