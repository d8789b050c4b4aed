#include "morphan/adf_input.h"

#include "common/console.h"
#include "common/messages.h"
#include "morphan/morphan_state.h"

namespace {

void OpenAdf() {
  WriteLine("Opening ADF...");
  // Only read: opened so that no write of any kind can reach it.
  BfOpen(Morphan.Adf, Morphan.AdfName.c_str(), BfModeRead);
  if (Morphan.Adf.Status != BfOk) FatalError("Error opening ADF file " + Morphan.AdfName);
  WriteLine("Determining actual size of ADF...");
  Morphan.DataLength = BfSize(Morphan.Adf);
  // The converter's own text, typo and all: frozen, never corrected.
  if (Morphan.Adf.Status != BfOk) FatalError("Error determinig size of ADF file");
}

// Every ADF is probed; the last 128 bytes are a trailer only when they start "SAUCE".
void StripSauceTrailer() {
  const SauceStatus status = FindSauceTrailer(Morphan.Adf, Morphan.DataLength, Morphan.Trailer);
  if (status != SauceOk) FatalError(SauceProblemText(status, "ADF"));
  Morphan.DataLength = Morphan.Trailer.data_length;
}

void CountLines() {
  if (!AdfLineCount(Morphan.DataLength, Morphan.Lines)) {
    FatalError("Number of lines in ADF file out of range");
  }
}

}  // namespace

void ReadAdfLayout() {
  OpenAdf();
  StripSauceTrailer();
  CountLines();
  BfSeek(Morphan.Adf, AdfPaletteStart);
  if (Morphan.Adf.Status != BfOk) FatalError("Error seeking to start of ADF");
}
