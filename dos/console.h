// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen that the programs write to directly: the process's standard
// error. A failed write (no terminal, a closed descriptor) is dropped.
#ifndef DOS_CONSOLE_H_
#define DOS_CONSOLE_H_

#include <signal.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace dos {

void ConsoleWrite(std::string_view text);
// True when the console is a terminal that a person watches (not a file, a
// pipe, or a test's sink): where a long job may show its progress.
bool ConsoleIsTerminal();
// Writes the text and a line end. A line often holds what came from a
// message (a title, a callsign, a line of its text), so every control byte
// but the tab is shown in caret form (ESC as ^[, DEL as ^?), as Visible
// gives it: no remote text reaches the sysop's terminal as a command to it.
// Where the locale's character set is UTF-8 (dos::LocaleIsUtf8), the bytes
// from 0x80 up, code page 437 as the programs keep their text, are written
// as the UTF-8 of their characters, so that the line is valid UTF-8; on a
// terminal of another character set, as the nearest characters it has
// (dos::Cp437ToCharset); otherwise as they are.
void ConsoleLine(std::string_view text);
// Lines as ConsoleLine writes each, in one write.
void ConsoleLines(std::initializer_list<std::string_view> lines);
// `text` with every control byte but the tab in caret form.
std::string Visible(std::string_view text);
// A tone on the speaker: the BEL character on the console; does not wait.
void Tone(int frequency_hz, int duration_ms);

// Points standard input, output and error at /dev/null when they are closed
// at start (a program started with 2>&-), so that no file the program opens
// takes one of their numbers and receives console text. Called by main.
void GuardStandardDescriptors();

// The signal mask the process had before its first write to the console or
// the standard output, which blocks SIGPIPE for the rest of the run (a
// closed pipe then fails the write rather than ending the process); false
// while nothing has been written. A program started later gets this mask.
bool SignalMaskBeforeConsole(sigset_t* mask);

// Sends console output to `sink` instead of standard error (nullptr restores
// standard error). For in-process tests.
void SetConsoleForTesting(std::string* sink);

// Standard output, which a PG program's host reads back (kivo). Written as
// given, without a line end of its own. Tells whether all of it was written:
// a program whose lines the host must run cannot treat a full or broken
// standard output as nobody watching.
bool StandardOutputWrite(std::string_view text);
// Sends standard output to `sink` instead (nullptr restores it).
void SetStandardOutputForTesting(std::string* sink);

}  // namespace dos

#endif  // DOS_CONSOLE_H_
