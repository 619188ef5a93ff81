// Starting other programs: how a child process is set up, in one place. The
// callers (the command menu, the processing program, the printer command, the
// input front end's mode commands) say what the child runs and where its standard
// streams go; the terminal hand-over, the quiet run and the printer pipe are
// built on this.
#pragma once
#include <string>
#include <vector>

// Where one of the child's standard streams comes from or goes to: tavro's own,
// /dev/null, or an open descriptor of ours (duplicated onto the stream).
constexpr int kStreamInherited = -1;
constexpr int kStreamNull = -2;

struct ProgramRun {
  std::string program;              // looked up on PATH when it has no "/"
  std::vector<std::string> argv;    // as the child sees it; argv[0] is its name
  int in = kStreamInherited, out = kStreamInherited, err = kStreamInherited;
  // A process group of its own: what the terminal sends to tavro's group does not
  // reach it, and stopping it (kill of the group) stops the whole pipeline a
  // shell started.
  bool ownGroup = false;
};
// The two interpreters.
// A command line from the settings file (PRINTER=|..., FEPCMDn, a command of the
// child-program menu) is run as written by /bin/sh -c: the settings file means the
// same whichever shell its user logs in with.
ProgramRun ConfiguredCommandLine(const std::string& commandLine);
// The interactive shell of the command menu: the user's own, $SHELL (else /bin/sh).
std::string UserShell();

// A program and its arguments as they are (argv[0] is the program).
ProgramRun ProgramWithArguments(const std::vector<std::string>& argv);

// Starts the child with the ordinary signals at their usual meaning (tavro
// ignores SIGINT and SIGPIPE; a child must not inherit that) and no signal
// blocked. 0 and its pid, or the error number when it could not be started.
int StartProgram(const ProgramRun& run, int& pid);

// How a child ended: its exit status, or the signal that ended it.
struct ProgramEnd {
  bool known = false;       // false for a child that was not ours to wait for
  bool signalled = false;
  int status = 0;   // the exit status, or the signal's number when signalled
  // The shell's way of saying both in one number: the status, or 128 + signal.
  int Code() const { return signalled ? 128 + status : status; }
};
// Whether the child has ended (then reaped, its end in `end`): with block, waits
// for it. A child that is not ours to wait for (reaped already) counts as ended,
// its end not known. Interrupted waits are resumed.
bool ReapProgram(int pid, bool block, ProgramEnd& end);

// True when path names a regular file this process may execute.
bool IsExecutableFile(const std::string& hostPath);
// True when the program a command line starts (its first word) is found as the
// interpreter would find it: a path with "/", else on PATH.
bool CommandProgramFound(const std::string& commandLine);
