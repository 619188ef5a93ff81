// Display backends: they turn the planes into what a person sees.
//   terminal: a UTF-8 terminal of at least 80 x 25 through terminfo; only changed
//             cells are sent.
//   none:     headless; the planes live in memory only (tests, key scripts).
#pragma once
#include <memory>
#include <string>

#include "platform/graphics_choice.h"

class Display {
 public:
  virtual ~Display() = default;
  virtual bool Open() = 0;      // take the terminal over (alternate screen, raw keys)
  virtual void Close() = 0;     // give it back exactly as it was
  // Close as the program ends. Where the terminal keeps what was drawn (no
  // alternate screen), the last frame stays, or the screen is cleared, and the
  // cursor goes to its last row.
  virtual void CloseAtExit(bool clearScreen) {
    (void)clearScreen;
    Close();
  }
  // How the graphics plane is to be drawn (the GRAPHICS= setting). The terminal
  // display asks the terminal what it can do then, together with its probe of
  // character widths, and decides.
  virtual void UseGraphics(GraphicsChoice choice) { (void)choice; }
  // Show the current planes. Cheap when nothing changed (sends nothing).
  virtual void Present() = 0;
  // Hand the terminal to a child program and take it back; the next Present
  // redraws everything.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void Beep() = 0;
  virtual bool IsHeadless() const = 0;
  // True while the terminal is too small for the screen and a notice stands in
  // its place: keys typed then would act on questions nobody can see.
  virtual bool HidesScreen() { return false; }
  // Bytes sent to the terminal so far (for measuring what a frame costs).
  virtual uint64_t BytesSent() const { return 0; }
};

std::unique_ptr<Display> MakeTerminalDisplay();
std::unique_ptr<Display> MakeNullDisplay();

// The display in use (set once at start-up by the platform).
Display& CurrentDisplay();
void SetCurrentDisplay(std::unique_ptr<Display> d);
// Present, but at most every few milliseconds unless forced: long jobs call this
// between records, the key wait calls it with force before it blocks.
void RefreshScreen(bool force = false);
