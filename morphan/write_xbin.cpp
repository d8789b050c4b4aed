#include "morphan/write_xbin.h"

#include <cstdint>

#include "common/console.h"
#include "common/dos_files.h"
#include "common/messages.h"
#include "common/output_file.h"
#include "common/runtime.h"
#include "morphan/morphan_state.h"
#include "xbin/compress_lines.h"
#include "xbin/xbin_check.h"

namespace {

// The 16 entries the XBIN takes must be values the viewer accepts: one that is not is
// refused with its message before any output exists.
void ReadPalette() {
  BfRead(Morphan.Adf, Morphan.AdfPalette, AdfPaletteSize);
  if (Morphan.Adf.Status != BfOk) FatalError("Error reading palette from ADF file");
  uint8_t palette[PaletteSize];
  AdfTextPalette(Morphan.AdfPalette, palette);
  const std::string problem = XbinPaletteProblem(palette);
  if (!problem.empty()) FatalError(problem);
}

// Creating the output over the input would truncate the ADF before it is read.
bool OutputIsTheAdf() { return DosSameFile(Morphan.AdfName.c_str(), Morphan.XbinName.c_str()); }

// The XBIN is written into a temporary file beside it, which takes its name only once
// complete; every fatal error on the way removes it.
void CreateXbin() {
  WriteLine("Creating XBIN...");
  if (OutputIsTheAdf()) FatalError("Error creating XBIN file " + Morphan.XbinName);
  Morphan.XbinFile = StartOutputFile(Morphan.XbinName);
  if (Morphan.XbinFile.empty()) FatalError("Error creating XBIN file " + Morphan.XbinName);
  BfCreate(Morphan.Xbin, Morphan.XbinFile.c_str());
  if (Morphan.Xbin.Status != BfOk) FatalError("Error creating XBIN file " + Morphan.XbinName);
}

void WriteHeader() {
  WriteLine("Writing XBIN header...");
  XbinHeader& header = Morphan.Header;
  header = XbinHeaderBlank();
  header.height = Morphan.Lines;
  // An ADF of no lines becomes the empty picture: a width without lines would make a
  // header that no reader accepts.
  header.width = Morphan.Lines == 0 ? 0 : AdfLineCells;
  header.fontsize = 16;
  header.flags = PaletteFlag | FontFlag | CompressFlag | NonBlinkFlag;
  uint8_t bytes[XbinHeaderSize];
  XbinHeaderEncode(header, bytes);
  BfWrite(Morphan.Xbin, bytes, XbinHeaderSize);
  if (Morphan.Xbin.Status != BfOk) FatalError("Error writing XBIN file");
}

// Values are copied as they are, without scaling.
void CopyPalette() {
  WriteLine("Copying palette from ADF to XBIN...");
  for (const uint8_t entry : AdfPaletteMap) {
    BfWrite(Morphan.Xbin, Morphan.AdfPalette + 3 * entry, 3);
    if (Morphan.Xbin.Status != BfOk) FatalError("Error writing palette in XBIN file");
  }
}

void CopyFont() {
  WriteLine("Copying font from ADF to XBIN...");
  BfRead(Morphan.Adf, Morphan.Font, AdfFontSize);
  if (Morphan.Adf.Status != BfOk) FatalError("Error reading font from ADF file");
  BfWrite(Morphan.Xbin, Morphan.Font, AdfFontSize);
  if (Morphan.Xbin.Status != BfOk) FatalError("Error writing font in XBIN file");
}

const uint16_t* ReadAdfLine(const void*, uint32_t, uint16_t* room) {
  uint16_t* cells = room ? room : Morphan.LineCells;
  BfRead(Morphan.Adf, cells, AdfLineSize);
  return Morphan.Adf.Status == BfOk ? cells : nullptr;
}

void CountLine(const void*, uint32_t line) { WriteProgressCount(line + 1, Morphan.Header.height); }

void ConvertImage() {
  WriteLine("Converting image data from ADF to XBIN...");
  const LineSource adf_lines{nullptr, ReadAdfLine, CountLine};
  if (!CompressLines(Morphan.Xbin, Morphan.Header.width, Morphan.Header.height, adf_lines)) {
    // The converter's own text, typo and all: frozen, never corrected.
    FatalError("Error reading image date from ADF file");
  }
  EraseProgressLine();
}

}  // namespace

void WriteConvertedXbin() {
  ReadPalette();
  CreateXbin();
  WriteHeader();
  CopyPalette();
  CopyFont();
  ConvertImage();
  BfClose(Morphan.Adf);
  // The last block reaches the disk only here; a failed write-back must not end in
  // a report of success.
  BfClose(Morphan.Xbin);
  if (Morphan.Xbin.Status != BfOk) FatalError("Error writing XBIN file");
  // A Ctrl-Break while the file was written ends the run here, its temporary file removed.
  CheckBreak();
  if (!CommitOutputFile(Morphan.XbinFile, Morphan.XbinName)) {
    FatalError("Error creating XBIN file " + Morphan.XbinName);
  }
  WriteLine("Conversion complete.");
}
