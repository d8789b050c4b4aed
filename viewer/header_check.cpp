#include "viewer/header_check.h"

#include <cstring>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "viewer/viewer_state.h"

namespace {

void ReportNumber(std::string_view label, int64_t value) {
  WriteText(label);
  WriteNumber(value);
  WriteLineEnd();
}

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
  if (header.fontsize != 16) FatalError("Invalid XBIN.  Default <Fontsize> should be 16.");
  if (Viewer.FontChars != 256) FatalError("Invalid XBIN.  Default font must have 256 characters.");
}

}  // namespace

void ReadAndReportHeader() {
  WriteLine("Reading XBIN Header...");
  uint8_t raw[XbinHeaderSize];
  BfRead(Viewer.File, raw, XbinHeaderSize);
  if (Viewer.File.Status != BfOk) FatalError("Error reading XBIN Header.");
  if (std::memcmp(raw, "XBIN", 4) != 0 || raw[4] != XbinEofMark) {
    FatalError("File is not an eXtended BIN");
  }
  const XbinHeader header = XbinHeaderDecode(raw);
  Viewer.Header = header;

  ReportNumber("   Image width  : ", header.width);
  ReportNumber("   Image height : ", header.height);
  if ((header.width == 0) != (header.height == 0)) {
    FatalError("Invalid XBIN.  <Width> and <Height> must both be equal or different from 0");
  }
  WriteText("   Palette      : ");
  WriteLine((header.flags & PaletteFlag) ? "Alternate palette present" : "Default palette");
  Viewer.FontChars = (header.flags & Chars512Flag) ? 512 : 256;
  ReportFont(header);
  if (header.fontsize == 0 || header.fontsize > 32) {
    FatalError("Invalid XBIN.  <Fontsize> must be between 1 and 32.");
  }
  WriteText("   Compression  : ");
  WriteLine((header.flags & CompressFlag) ? "XBIN Compressed" : "Uncompressed BIN");
  WriteText("   Blinking     : ");
  WriteLine((header.flags & NonBlinkFlag) ? "Disabled" : "Enabled");
  if (header.flags & ReservedFlagsMask) WriteLine("Invalid XBIN.  Reserved <Flags> must be zero.");
}

void ReadPalette() {
  if (!(Viewer.Header.flags & PaletteFlag)) return;
  WriteLine("Reading palette...");
  BfRead(Viewer.File, Viewer.PaletteData, PaletteSize);
  if (Viewer.File.Status != BfOk) FatalError("Error reading XBIN palette.");
  static const char* const component_names[3] = {" RED", " GREEN", " BLUE"};
  for (int i = 0; i < PaletteSize; ++i) {
    if (Viewer.PaletteData[i] > 63) {
      FatalError("Invalid palette value for color " + std::to_string(i / 3) +
                 component_names[i % 3]);
    }
  }
}

void ReadFont() {
  if (!(Viewer.Header.flags & FontFlag)) return;
  WriteLine("Reading font...");
  const int size = Viewer.Header.fontsize * Viewer.FontChars;
  BfRead(Viewer.File, Viewer.FontData, static_cast<uint16_t>(size));
  if (Viewer.File.Status != BfOk) FatalError("Error reading XBIN font.");
}
