#pragma once
// Console output. Text is code page 437 bytes, but for outside text (names, SAUCE
// fields), which has writes of its own. Two sinks: standard output, where it is written
// as UTF-8 (line end as LF, a lone CR kept), and the emulated screen, which the viewer
// installs. Each write first acts on a pending Ctrl-Break.
#include <cstdint>
#include <string_view>

void WriteText(std::string_view text);
// The text right-aligned in a field of `field` characters (longer text is not cut).
void WriteRight(std::string_view text, int field);
// Decimal, without leading spaces.
void WriteNumber(int64_t value);
// One byte; 13 alone returns to the start of the line.
void WriteChar(uint8_t c);
// The line end (13, 10).
void WriteLineEnd();
// Text followed by the line end.
void WriteLine(std::string_view text);
// Code page 437 text read from a file (a SAUCE title, say): every byte shown as its
// glyph (ShownCp437), the controls 7, 8, 10 and 13 included, so that none acts.
void WriteGlyphs(std::string_view text);
// A file name in the host's bytes, or a message of the program's ASCII text holding
// names: shown as ShownName shows it.
void WriteName(std::string_view name);
// Text already fit to show (what ShownName and ShownCp437 make, printable UTF-8): on
// standard output as it is, on the screen as the code page 437 characters of its glyphs
// ('?' for one with none), never acting as controls.
void WriteShown(std::string_view shown);
// True while WriteGlyphs, WriteName or WriteShown hands its text to the screen sink,
// which then stores the controls as characters too.
bool ConsoleWritingGlyphs();

// The emulated screen's sink, fed the text of every console write; nullptr for none.
void ConsoleSetScreenSink(void (*put_text)(std::string_view text));
// Whether console text also goes to standard output (on by default).
void ConsoleSetStdoutCopy(bool on);
// Sends the text that would go to standard output to standard error instead, for a
// program that writes its data to standard output.
void ConsoleToStandardError();
// Pushes buffered standard-output text to the host.
void ConsoleFlush();
