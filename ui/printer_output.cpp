#include "ui/printer_output.h"

#include <algorithm>
#include <memory>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/printer_sink.h"
#include "platform/sjis.h"
#include "ui/menus.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace {

// The sink of the printout in progress: opened by its first byte, closed by
// PrinterClose.
std::unique_ptr<PrinterSink> gSink;
// The data folder of the Environment, as start-up named the way to it.
const Text& (*gDataFolder)() = nullptr;
// The user left a wait with ESC: the rest of this printout is not sent (the
// closing string that printing sends after an ESC would only wait again).
bool gGivenUp = false;

// How long a sink may stay busy before it counts as not ready and the keyboard
// is looked at. A pipe's command takes a moment to read what it was given; a key
// script's next key must not be taken by a wait that a person would never see.
constexpr int kGraceMs = 500;
// The same at the end of a printout, while a command finishes its job.
constexpr int kCloseGraceMs = 3000;
constexpr int kSinkPollMs = 50;
constexpr int kKeyPollMs = 50;

// The wait for a sink that is not ready: the screen stays alive (the clock, the
// blinking notice) and ESC gives up.
struct SinkWait {
  int64_t start = RealMs();
  int graceMs = kGraceMs;

  // Waits a little through wait(ms). False when the user pressed ESC.
  template <class Wait>
  bool Step(Wait wait) {
    if (RealMs() - start < graceMs) {
      wait(kSinkPollMs / 2);
      return true;
    }
    if (!clockOff) ShowClock();
    RefreshScreen(true);
    wait(kSinkPollMs);
    // A blocking wait with a short time-out: it also hands a key script's next
    // key over, so that a script can give up the wait as a person would. Keys
    // other than ESC stay waiting for the screen after the printout.
    return !WaitForEscKey(kKeyPollMs);
  }
};

PrinterCodes CodesOfSettings() {
  PrinterCodes c;
  for (int i = 0; i < 10; ++i) c.code[i] = InstallSettings.printerCode[i];
  c.printWidth = InstallSettings.printWidth;
  return c;
}

// The PRINTER= setting, or the file PRINTER.OUT beside the program; for an
// installed program, whose folder is no place to write, in the data folder.
Text SinkSetting() {
  Text value = Trim(InstallSettings.printerSink, false);
  if (!value.empty()) return value;
  return (portableCopy || !gDataFolder ? programDirectory : gDataFolder()) + "PRINTER.OUT";
}

// ESC in a wait for the printer: the printout ends here without anything else
// on the screen to say so.
bool GiveUp() {
  gGivenUp = true;
  ShowBriefly("印刷を中止しました。");
  return false;
}

// The width of a one-line message in the AskKey box (columns 10..76).
constexpr size_t kMessageWidth = 66;

// The text in at most room bytes: its start and its end with ".." between
// them, no double-byte character cut. The end of an error line is where it
// says what went wrong.
Text Squeeze(const Text& text, size_t room) {
  if (text.size() <= room) return text;
  if (room < 8) return CutText(text, room);
  Text front = CutText(text, (room - 2) / 2);
  size_t from = text.size() - (room - 2 - front.size());
  while (from < text.size() && ByteClass(text, static_cast<int>(from) + 1) == 2) ++from;
  return front + ".." + text.substr(from);
}

// "lead sink: detail" in one line of the message box; a long sink name gives
// way to the detail first.
Text SinkMessage(const Text& lead, const Text& detail) {
  constexpr size_t kSinkRoomAtLeast = 16;
  Text sink = SinkSetting();
  size_t left = kMessageWidth - lead.size() - 2;
  if (sink.size() + detail.size() > left)
    sink = Squeeze(sink, std::max(kSinkRoomAtLeast, left - std::min(left, detail.size())));
  return lead + sink + ": " + Squeeze(detail, left - std::min(left, sink.size()));
}

// Shown like the one-second messages: no key is awaited, so the keys of the
// screens stay as they are.
void ShowSinkMessage(const Text& message) {
  char mode = 'W';
  AskKey(message, mode);
}

// How a command ended, for the user: its exit status or signal and the first
// line of what it wrote to its error output.
Text CommandEndText(const PrinterSink::Outcome& o) {
  Text t;
  if (o.signal != 0) t = "シグナル " + IntToText(o.signal, 0) + " で終了";
  else if (o.exitStatus != 0) t = "終了コード " + IntToText(o.exitStatus, 0);
  else t = "途中で受け取りをやめました";  // it stopped reading before the end of the printout
  if (!o.errorLine.empty()) t += "  " + sjis::FromUtf8(o.errorLine);
  return t;
}

// A sink that can never take this printout (a command that has ended, a folder
// that is not there) is not a printer to wait for: it is reported at once and
// the printout ends as ESC would end it.
bool ReportDeadSink(const Text& detail) {
  ShowSinkMessage(SinkMessage("印刷できません ", detail));
  gGivenUp = true;  // the message above says why; no second one
  return false;
}

// Opens the sink of this printout, waiting while it cannot be opened yet.
bool EnsureSink() {
  if (gGivenUp) return false;
  SinkWait w;
  while (!gSink) {
    PrinterSinkName name;
    if (!ParsePrinterSink(SinkSetting(), name)) return ReportDeadSink("送り先の指定が正しくありません");
    std::string why;
    bool lasting = false;
    gSink = OpenPrinterSink(name, CodesOfSettings(), &why, &lasting);
    if (gSink) break;
    if (lasting) return ReportDeadSink(sjis::FromUtf8(why));
    if (!w.Step(RealSleepMs)) return GiveUp();
  }
  return true;
}

// A command that ended while bytes are still waiting for it can take no more.
bool SinkDied() { return !gSink->Alive(); }
bool ReportSinkDied() { return ReportDeadSink(CommandEndText(gSink->Result())); }

// Waits until the sink has passed on everything it took.
bool WaitDrained() {
  SinkWait w;
  while (!gSink->Drained()) {
    if (SinkDied()) return ReportSinkDied();
    if (!w.Step(RealSleepMs)) return GiveUp();
  }
  return true;
}

}  // namespace

void SetPrinterDataFolder(const Text& (*dataFolder)()) { gDataFolder = dataFolder; }

bool PrinterOut(const Text& codes) {
  if (codes.empty()) return !gGivenUp;
  if (!EnsureSink()) return false;
  size_t done = 0;
  SinkWait w;
  while (done < codes.size()) {
    size_t k = gSink->Write(codes.data() + done, codes.size() - done);
    done += k;
    if (k > 0) {
      w = SinkWait{};  // a sink that moves is not "not ready"
      continue;
    }
    if (SinkDied()) return ReportSinkDied();
    if (!w.Step([](int ms) { gSink->WaitWritable(ms); })) return GiveUp();
  }
  return true;
}

void PrinterHeading(const Text& line) {
  if (gSink && !gGivenUp) gSink->SetRunningHeading(line);
}

bool PrintText(const Text& text) {
  const Text& on = InstallSettings.printerCode[1];
  const Text& off = InstallSettings.printerCode[2];
  // The bytes of the whole text go out in one piece: the same stream, far fewer
  // writes.
  Text bytes;
  bool doubleMode = false;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (!sjis::IsLead(b)) {
      if (doubleMode) {
        bytes += off;
        doubleMode = false;
      }
      bytes += static_cast<char>(b);
      continue;
    }
    // A lead byte with nothing after it is half a character: the printer would
    // take the next byte of the stream as its second half, so it is left out.
    if (i + 1 >= text.size()) break;
    if (!doubleMode) {
      bytes += on;
      doubleMode = true;
    }
    uint16_t jis = JisOf(b, static_cast<uint8_t>(text[i + 1]));
    bytes += static_cast<char>(jis >> 8);
    bytes += static_cast<char>(jis & 0xFF);
    ++i;
  }
  // Every text leaves the printer in single-byte mode, so the line end or text
  // sent next never prints as double-byte characters.
  if (doubleMode) bytes += off;
  return PrinterOut(bytes);
}

uint16_t JisOf(uint8_t lead, uint8_t trail) { return sjis::ToJis(lead, trail); }

bool PrinterCheck() {
  // A new printout starts here: the user is asked to wait for the printer again.
  gGivenUp = false;
  const int y = screenRows;
  SaveToBackPage(1, y, 80, y);
  FillChar(1, y, 80, y, 0);
  FillAttr(1, y, 80, y, 227);
  PutText(5, y, "プリンターチェック");
  bool ok = EnsureSink() && PrinterOut(InstallSettings.printerCode[0]) && WaitDrained();
  RestoreFromBackPage(1, y, 80, y);
  return ok;
}

void PrinterClose() {
  if (gSink) {
    if (gGivenUp) {
      gSink->Abandon();
      gSink->EndOutput();
    } else {
      gSink->EndOutput();
      SinkWait w;
      w.graceMs = kCloseGraceMs;
      // Everything was sent: ESC only stops the waiting, the command finishes
      // its job by itself.
      bool finished = true;
      while (!gSink->Finished(0)) {
        if (!w.Step([](int ms) { gSink->Finished(ms); })) {
          finished = false;
          break;
        }
      }
      // A command that took the whole printout and then failed (a print queue
      // that does not exist) printed nothing: the user must hear of it.
      PrinterSink::Outcome o = finished ? gSink->Result() : PrinterSink::Outcome{};
      if (o.exitStatus != 0 || o.signal != 0)
        ShowSinkMessage(SinkMessage("印刷できませんでした ", CommandEndText(o)));
    }
    gSink.reset();
  }
  gGivenUp = false;
}
