#include "ui/program_paths.h"

#include "platform/dos_drives.h"
#include "platform/own_folders.h"

Text homeDir, programDirectory, programName, programExtension;
Text installedDataDirectory;
bool portableCopy = true;

namespace {

// The user's configuration folder as a host path, while it stands in for homeDir.
std::string gConfigHost;

// The DOS form of a host folder, ending in "\"; "" when no drive holds it or it is
// too long to take a file name after it within a path field.
Text DosFolderOf(const std::string& hostPath) {
  if (hostPath.empty()) return {};
  Text dos = HostToDos(hostPath);
  if (dos.empty()) return {};
  dos = FullPath(dos + "\\");
  return dos.size() > 67 ? Text() : dos;
}

}  // namespace

Text InstalledFile(const Text& name) {
  if (installedDataDirectory.empty() || !FileExists(installedDataDirectory + name)) return {};
  return installedDataDirectory + name;
}

void SetProgramPaths(const ProgramLocation& loc) {
  homeDir = loc.homeDir;
  programDirectory = loc.programDirectory;
  if (!loc.programName.empty()) programName = loc.programName;
  programExtension = loc.extension;
  portableCopy = !programDirectory.empty() &&
                 (FileExists(programDirectory + programName + ".DEF") || FileExists(programDirectory + "TAVSET.INI"));
  installedDataDirectory.clear();
  std::string programHost;
  if (!programDirectory.empty() && DosToHost(programDirectory, programHost))
    installedDataDirectory = DosFolderOf(InstalledDataHost(programHost));
  gConfigHost.clear();
  if (loc.homeFromEnvironment || portableCopy) return;
  // A folder that no drive can name keeps the program's folder, as before.
  std::string configHost = ConfigFolderHost();
  Text config = DosFolderOf(configHost);
  if (config.empty()) return;
  gConfigHost = configHost;
  homeDir = config;
}

bool EnsureHomeDirectory() {
  if (gConfigHost.empty()) return true;
  if (!MakeHostFolders(gConfigHost)) return false;
  // Named again now that it exists: a new hidden folder (.config) is known to
  // the drive under its alias only from now on.
  Text dos = DosFolderOf(gConfigHost);
  if (!dos.empty()) homeDir = dos;
  return true;
}

Text WorkFileFolder() {
  if (portableCopy && !programDirectory.empty() && DriveStatus(programDirectory) == kDrive0Ready)
    return programDirectory;
  return DosFolderOf(RuntimeFolderHost());
}
