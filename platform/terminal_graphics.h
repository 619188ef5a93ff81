// The graphics plane as an image under the text, for the terminal writer: sixel
// images in the terminal's own pixels, or kitty images the terminal scales. Only
// what changed is sent: the writer keeps the plane as last shown and compares.
//
// Sixel: an image takes the place of the cells it covers, and text written into
// a cell takes the image's place there. So the image is sent in bands of whole
// text rows (a multiple of the six pixel rows of a sixel line), as wide as the
// changed cells, before the text; blank cells with nothing drawn in them show
// the image, every other cell is written over it as in the cells mode.
//
// Kitty: one image per text row, placed under the text; the cells over it take
// the terminal's own background, so the image shows through them and behind
// their characters. The paper of a cell that is not the plane's (a reverse menu
// bar) is painted into the image: kittys differ in how they draw a cell's own
// background over an image, whatever its z-index asks for.
#pragma once
#include <string>

#include "platform/terminal_writer.h"

// The rows of the screen that show the image: those of the line mode that the
// terminal shows, less its last row where a sixel image would scroll it.
int PlaneImageRows(const TerminalWriter& w, int lineMode);
// Pre: desired holds every drawn row's cells as the frame wants them; with sixel
// the image cells carry kImageGlyph. planeChanged: the plane may differ from
// what was shown. Sends the images that are due and brings the shadow up to date
// for the cells they covered.
void DrawPlaneImages(TerminalWriter& w, const GraphicsPlane& g, const ShownCell* desired, int lineMode,
                     bool planeChanged, std::string& out);
// The images go (kitty deletes them; sixel images go with the clear that follows).
void RemovePlaneImages(TerminalWriter& w, std::string& out);
// What removes every image the writer may have placed, whatever it placed: for
// the way out of the program, prepared beforehand.
std::string PlaneImagesGone(const TerminalWriter& w);
