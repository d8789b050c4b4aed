#include "morphan/adf_input.h"

#include "common/console.h"
#include "common/messages.h"
#include "morphan/morphan_state.h"

namespace {

// The lines are (length - 4193) div 160: the 96 bytes by which this falls short of
// the real image start let a partial last line of 64 bytes or more count as a line.
constexpr int32_t LineCountBase = 1 + AdfPaletteSize + 4000;
// Data lengths whose line count fits in 16 bits.
constexpr int32_t MinDataLength = LineCountBase - (AdfLineSize - 1);
constexpr int32_t MaxDataLength = LineCountBase + 65535 * AdfLineSize + (AdfLineSize - 1);

void OpenAdf() {
  WriteLine("Opening ADF...");
  // Only read: opened so that no write of any kind can reach it.
  BfOpen(Morphan.Adf, Morphan.AdfName.c_str(), BfModeRead);
  if (Morphan.Adf.Status != BfOk) FatalError("Error opening ADF file " + Morphan.AdfName);
  WriteLine("Determining actual size of ADF...");
  Morphan.DataLength = BfSize(Morphan.Adf);
  if (Morphan.Adf.Status != BfOk) FatalError("Error determinig size of ADF file");
}

// Every ADF is probed; the last 128 bytes are a trailer only when they start "SAUCE".
void StripSauceTrailer() {
  switch (FindSauceTrailer(Morphan.Adf, Morphan.DataLength, Morphan.Trailer)) {
    case SauceOk: break;
    case SauceTooShort: FatalError("ADF file too short for SAUCE info");
    case SauceRecordSeekFailed: FatalError("Error seeking SAUCE info in ADF file");
    case SauceRecordReadFailed:
    case SauceCommentReadFailed: FatalError("Error reading SAUCE info from ADF file");
    case SauceCommentBeforeStart: FatalError("SAUCE COMMENT block lies before start of ADF file");
    case SauceCommentSeekFailed: FatalError("Error seeking SAUCE COMMENT info in ADF file");
    case SauceCommentInvalid: FatalError("Invalid SAUCE COMMENT block in ADF");
    case SauceSizeMismatch:
      FatalError("Calculated size of ADF and size according to SAUCE don't match");
  }
  Morphan.DataLength = Morphan.Trailer.DataLength;
}

void CountLines() {
  if (Morphan.DataLength < MinDataLength || Morphan.DataLength > MaxDataLength) {
    FatalError("Number of lines in ADF file out of range");
  }
  // Truncation toward zero makes lengths just below the base give 0 lines as well.
  Morphan.Lines = static_cast<uint16_t>((Morphan.DataLength - LineCountBase) / AdfLineSize);
}

}  // namespace

void ReadAdfLayout() {
  OpenAdf();
  StripSauceTrailer();
  CountLines();
  BfSeek(Morphan.Adf, 1);
  if (Morphan.Adf.Status != BfOk) FatalError("Error seeking to start of ADF");
}
