#include "viewer/start_up.h"

#include <string>

#include "common/command_line.h"
#include "common/console.h"
#include "common/memory.h"
#include "common/messages.h"
#include "common/screen_console.h"
#include "picture/vga_ops.h"
#include "viewer/convert_for_viewing.h"
#include "viewer/header_check.h"
#include "viewer/viewer_state.h"

namespace {

// The whole index is taken up front, whatever the picture's size, so that a picture
// never fails for memory after it has been checked.
void AllocateLineIndex() {
  WriteLine("Allocating memory...");
  for (int32_t*& block : Viewer.LineIndex) {
    if (MaxAvail() < LineIndexBlockBytes) FatalError("Insuficient memory");
    block = static_cast<int32_t*>(GetMem(LineIndexBlockBytes));
  }
}

// With --format the picture is the XBIN the file converts into; messages name the file.
void OpenPicture(const std::string& name) {
  const std::string path = Viewer.Options.convert ? ConvertForViewing(name) : name;
  WriteText("Opening XBIN (");
  WriteName(name);
  WriteLine(")...");
  BfOpen(Viewer.File, path.c_str(), BfModeRead);
  if (Viewer.File.Status != BfOk) FatalError("Error opening XBIN file " + name);
}

}  // namespace

void StartViewer() {
  TextMode3();
  WriteBanner();
  if (!VgaPresent()) FatalError("VGA required");
  AllocateLineIndex();
  if (ParamCount() != 1) FatalError("Vistrel Filename");
  OpenPicture(ParamStr(1));
  ReadAndReportHeader();
  ReadPalette();
  ReadFont();
}
