// The one way failures reach the user: numbered messages shown through AskKey.
#pragma once
#include "ui/message_numbers.h"
#include "ui/text_ops.h"

// The composed text of a message ("" for a number outside the table).
Text ErrorMessageText(MessageNumber number, const Text& insert);
// Shows the message in mode 'K' (wait for a key), 'W' (one second) or 'R' (leave
// standing). A number outside the table shows nothing.
void ReportError(MessageNumber number, char mode, const Text& insert);
// The message with a second line under it: what became of the files.
void ReportErrorNote(MessageNumber number, char mode, const Text& insert, const Text& note);
// The note of a failed job that left the survey's files as they were.
extern const char kFilesUnchanged[];
// True when the drive of the path is ready and writable; otherwise reports it
// (message 2 for a drive that is not ready or not there, 23 for a write-protected
// one, with the drive letter) and returns false.
bool CheckDriveWritable(const Text& path);
// True when the temporary work file can be used; reports why not (message 19).
// The work file is then this process's until ReleaseWorkFile (set_sharing.h).
bool CheckWorkDrive();
// Before a job that rewrites the whole set through NAME.PTR: true when the
// pointers fit FileSet.answerPath; otherwise message 14 with a second line that
// names the pointer rebuild of the option jobs (message 11 when a file cannot be
// read), and false. Nothing is changed either way.
bool CheckSetPointers();
// The second line of message 14 there.
extern const char kPointerRebuildHint[];
