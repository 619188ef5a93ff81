// The folders Linux keeps a program's own files in, for a copy of tavro that is
// installed rather than kept in a folder of its own: the user's configuration
// folder, the login's runtime folder, and the installed data folder. Host paths.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/tavro, else ~/.config/tavro (HOME, else the password entry's
// home). An XDG_CONFIG_HOME that is not absolute is ignored, as the XDG rules say.
// "" when no home folder is known. The folder need not exist.
std::string ConfigFolderHost();
// $XDG_RUNTIME_DIR when it is an absolute path of a folder this user can write;
// else "".
std::string RuntimeFolderHost();
// The installed data folder (share/tavro) as seen from the folder of the program,
// when it exists; else "". Found relative to the program, so an installed tree
// that is moved (a DESTDIR staging tree, an unpacked package) still finds it.
std::string InstalledDataHost(const std::string& programHostDir);
// Creates the folder and its missing parents (mode 0700, a user's own files); true
// when it is a folder afterwards.
bool MakeHostFolders(const std::string& hostPath);
