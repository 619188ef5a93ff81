// The settings file (TAVSET.INI): the installation settings, their printer codes
// (PCODEn in "#hh" and quoted forms) and the child-menu section, read from the
// file as at start and then used the way the program uses them: the codes drive
// a printout through the decoding text sink, the menu entries are shown in the
// command menu. Commands named by the file (PRINTER=|..., FEPCMDn) are never run.
#include <cstdlib>
#include <string>

#include "app/command_menu.h"
#include "fuzz/fuzz_support.h"
#include "platform/printer_sink.h"
#include "ui/printer_output.h"
#include "core/result_options.h"
#include "ui/settings.h"

namespace {

// A text kept in a field of its size.
void CheckCut(const Text& t, size_t most) {
  if (t.size() > most) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzFresh("<ESC><ESC><ESC><ESC>");
  FuzzPut("TAVSET.INI", text);
  ReadInstallSettings();
  // DRIVEx= lines may have put D: anywhere on the disk: the printout below and the
  // command menu's reading of the file stay on the scratch drive.
  FuzzDrives();

  for (const Text& code : InstallSettings.printerCode)
    if (code.size() > 16) std::abort();
  CheckCut(InstallSettings.fepName, 16);
  CheckCut(InstallSettings.childMarker, 16);
  PrinterSinkName sink;
  ParsePrinterSink(InstallSettings.printerSink, sink);

  // Saving the page of the results settings: its keys read back as it set them,
  // the child menu stays as it was, and saving again changes nothing more.
  const InstallSettingsRecord read = InstallSettings;
  const std::vector<std::pair<Text, Text>> values = {
      {"PERCENT", read.percent ? "0" : "1"}, {"CROSSPCT", "CT"}, {"CHISQ", "1"}, {"LABELS", "0"}};
  const std::string saved = RewriteSettingsText(text, values, read.childMarker);
  if (RewriteSettingsText(saved, values, read.childMarker) != saved) std::abort();
  if (ReadChildMenu(saved, read.childMarker).size() != ReadChildMenu(text, read.childMarker).size()) std::abort();
  // (Lines of a child menu are the menu's: a key line among them is left as it
  // is, and the reader, which reads them too, may take it last.)
  if (text.find(read.childMarker) == std::string::npos) {
    ApplyInstallSettings(saved);
    if (InstallSettings.percent == read.percent || InstallSettings.crossPercent != "CT" ||
        !InstallSettings.chiSquare || InstallSettings.valueLabels)
      std::abort();
  }
  InstallSettings = read;

  std::vector<CommandEntry> entries = ReadChildMenu(text, InstallSettings.childMarker);
  if (entries.size() > 15) std::abort();
  for (const CommandEntry& e : entries) {
    CheckCut(e.label, 78);
    CheckCut(e.command, 80);
  }

  // Nothing the file names is started: no front-end commands, no dictionaries, no
  // printer command; the printout goes to a file of the scratch drive.
  for (Text& command : InstallSettings.fepCommand) command.clear();
  InstallSettings.fepName.clear();
  InstallSettings.fepDictionary.clear();
  InstallSettings.printerSink = "text:D:\\PRINTER.TXT";
  for (int mode = 0; mode <= 5; ++mode) SetInputMode(mode);

  if (PrinterCheck()) {
    PrintText("ABC \x8A\xBF\x8E\x9A \xB1\xB2 end\r\n");
    PrintText(InstallSettings.printerCode[3] + "\x82\xA0" + InstallSettings.printerCode[4]);
    PrinterOut(InstallSettings.printerCode[9]);
  }
  PrinterClose();

  CommandMenu();
  return 0;
}
