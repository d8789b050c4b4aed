/*
 * Reads the parts ahead of the image data, header, palette and font, and ends the program at the
 * first rule broken. Each read continues where the last one stopped, so the functions must run in
 * that order. The header step also stores the flags, font size and character count that the other
 * two depend on. Its report is interleaved with the checks, so the values read so far are on
 * screen when one fails.
 */
#include "viewer/header_check.h"

#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "viewer/viewer_state.h"
#include "xbin/xbin_check.h"

namespace {

// An empty text means the rule holds, so a check's result can be passed straight in.
void FailOn(std::string_view problem) {
  if (!problem.empty()) FatalError(problem);
}

void ReportNumber(std::string_view label, int64_t value) {
  WriteText(label);
  WriteNumber(value);
  WriteLineEnd();
}

// The report's lines are the viewer's own texts, frozen: the period after an alternate
// font's count and none after the default's included.
void ReportFont(const XbinHeader& header) {
  WriteText("   Font set     : ");
  if (header.flags & FontFlag) {
    WriteText("Alternate font, ");
    WriteNumber(Viewer.FontChars);
    WriteLine(" characters.");
    ReportNumber("   Fontsize     : ", header.fontsize);
    return;
  }
  WriteText("Default font, ");
  WriteNumber(Viewer.FontChars);
  WriteLine(" characters");
  WriteText("   Fontsize     : ");
  WriteNumber(header.fontsize);
  WriteLine(" (Default font)");
  FailOn(XbinDefaultFontProblem(header));
}

}  // namespace

void ReadAndReportHeader() {
  WriteLine("Reading XBIN Header...");
  uint8_t raw[XbinHeaderSize];
  BfRead(Viewer.File, raw, XbinHeaderSize);
  if (Viewer.File.Status != BfOk) FatalError(HeaderReadMessage);
  // Tested on the raw bytes before decoding, so that a file of another kind never has its bytes
  // reported as a width and height.
  FailOn(XbinIdProblem(raw));
  const XbinHeader header = XbinHeaderDecode(raw);
  Viewer.Header = header;

  ReportNumber("   Image width  : ", header.width);
  ReportNumber("   Image height : ", header.height);
  FailOn(XbinSizeProblem(header));
  WriteText("   Palette      : ");
  WriteLine((header.flags & PaletteFlag) ? "Alternate palette present" : "Default palette");
  // Must be set before ReportFont, which prints it; ReadFont later sizes its read by it.
  Viewer.FontChars = (header.flags & Chars512Flag) ? 512 : 256;
  ReportFont(header);
  FailOn(XbinFontsizeProblem(header));
  WriteText("   Compression  : ");
  WriteLine((header.flags & CompressFlag) ? "XBIN Compressed" : "Uncompressed BIN");
  WriteText("   Blinking     : ");
  WriteLine((header.flags & NonBlinkFlag) ? "Disabled" : "Enabled");
  // Reserved bits are only reported; the run goes on.
  if (header.flags & ReservedFlagsMask) WriteLine(ReservedFlagsMessage);
}

void ReadPalette() {
  // Without the flag nothing is read, and the file stays positioned for the next part.
  if (!(Viewer.Header.flags & PaletteFlag)) return;
  WriteLine("Reading palette...");
  BfRead(Viewer.File, Viewer.PaletteData, PaletteSize);
  if (Viewer.File.Status != BfOk) FatalError(PaletteReadMessage);
  FailOn(XbinPaletteProblem(Viewer.PaletteData));
}

void ReadFont() {
  if (!(Viewer.Header.flags & FontFlag)) return;
  WriteLine("Reading font...");
  // Bytes per character times characters, so 16 by 512 is 8192. The product has to fit the 16-bit
  // count below, which is why the font size is checked first.
  const int size = Viewer.Header.fontsize * Viewer.FontChars;
  BfRead(Viewer.File, Viewer.FontData, static_cast<uint16_t>(size));
  if (Viewer.File.Status != BfOk) FatalError(FontReadMessage);
}
