// Where the printer byte stream goes. The program was made for a printer on the
// parallel port; here the bytes go to a sink named in the settings file:
//
//   PATH           a file, appended to (a DOS path, or a host path from "/")
//   /dev/...       a device (or any existing non-regular file such as a FIFO),
//                  written without blocking: "not ready" while it cannot be
//                  opened or takes no bytes
//   |COMMAND       a pipe into COMMAND, run through /bin/sh -c as written; its
//                  standard input is the byte stream, its output is discarded,
//                  the first line of its error output is kept for the report
//   text:PATH      the stream decoded as a PC-PR printer would print it, appended
//                  to PATH as UTF-8 text, each page ended by a form feed
//   pdf:PATH       the same decoded pages as a PDF (when built with cairo)
//
// A sink never blocks the program: writes take what they can, and the caller
// waits (with the screen alive and ESC polled) while nothing is taken.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

// The printer settings a decoding sink needs to read the stream as the printer would.
struct PrinterCodes {
  std::string code[10];  // PCODE0..9: code[1] double-byte mode on, code[2] off, code[9] page eject
  int printWidth = 96;   // PWIDTH: the columns a page is laid out for (PDF)
};

class PrinterSink {
 public:
  // A sink owns its descriptor (or its command): held in one place, never copied.
  PrinterSink() = default;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;
  virtual ~PrinterSink() = default;
  // Takes as many bytes as it can without blocking; 0 when the sink is not ready
  // now (a full pipe, a busy device, a write error worth retrying).
  virtual size_t Write(const char* data, size_t n) = 0;
  // Waits at most timeoutMs of real time for the sink to take bytes again.
  virtual void WaitWritable(int timeoutMs) = 0;
  // True when everything written has left the program's hands: a pipe's command
  // has read it. A printer check waits for this, so a command that never reads
  // shows as a printer that is not ready.
  virtual bool Drained() { return true; }
  // False when the sink can never take bytes again (the command has ended).
  virtual bool Alive() { return true; }
  // How a command ended, once Alive() is false or Finished() is true. Sinks that
  // are no command, and a command still running, report an exit status of 0.
  struct Outcome {
    int exitStatus = 0;     // -1 when a signal ended it
    int signal = 0;
    std::string errorLine;  // the first line of its error output (the locale's text)
  };
  virtual Outcome Result() { return {}; }
  // A line (Shift-JIS) that sinks laying out pages of their own (PDF) repeat at
  // the top of every page they begin while it stands: the column heading of a
  // data printout. Empty: none. The byte stream itself does not change.
  virtual void SetRunningHeading(const std::string& line) { (void)line; }
  // Ends the output: flushes, closes the file or the pipe's writing end.
  virtual void EndOutput() = 0;
  // After EndOutput: waits at most timeoutMs for the sink to finish (a pipe's
  // command to end); true when finished.
  virtual bool Finished(int timeoutMs) { (void)timeoutMs; return true; }
  // The printout was given up before all bytes arrived: a pipe's command is
  // stopped (a print queue must not receive half a job). Without this, a command
  // still running when the sink is destroyed is left to end by itself.
  virtual void Abandon() {}
};

// What a sink name from the settings file means.
enum class PrinterSinkKind { kFile, kDevice, kCommand, kText, kPdf };
struct PrinterSinkName {
  PrinterSinkKind kind = PrinterSinkKind::kFile;
  std::string target;  // the path (host, UTF-8) or the command (UTF-8)
};
// Parses a PRINTER= value (Shift-JIS, as written in the settings file). Paths
// that do not begin with "/" are DOS paths of the program. False when the value
// names nothing usable (an empty path or command, an unmapped drive).
bool ParsePrinterSink(const std::string& value, PrinterSinkName& name);

// Opens the sink; null when it cannot be opened, with the reason (the system's
// text of the error) in *why. *lasting tells whether waiting can help: a device
// or FIFO that is not ready (no reader yet, busy, unplugged) may open later; a
// file, text: or pdf: path whose folder is not there or cannot be written, a
// device the user may not open, or a command that cannot be started never will.
std::unique_ptr<PrinterSink> OpenPrinterSink(const PrinterSinkName& name, const PrinterCodes& codes,
                                             std::string* why, bool* lasting = nullptr);
// Whether an error of opening a path for printing is one that waiting cannot mend.
bool LastingOpenError(int error, bool device);

// Whether this build can write PDF.
bool PdfSinkAvailable();

// Internal: the individual sinks (printer_sink_*.cpp). *error is the errno of a
// failed open (0 when none applies).
std::unique_ptr<PrinterSink> OpenFdSink(const std::string& path, bool device, std::string* why, int* error);
std::unique_ptr<PrinterSink> OpenCommandSink(const std::string& command, std::string* why, int* error);
std::unique_ptr<PrinterSink> OpenTextSink(const std::string& path, const PrinterCodes& codes,
                                          std::string* why, int* error);
std::unique_ptr<PrinterSink> OpenPdfSink(const std::string& path, const PrinterCodes& codes,
                                         std::string* why, int* error);
