#include "quiltor/start_up.h"

#include "common/command_line.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/runtime.h"
#include "common/str_to_int.h"
#include "quiltor/quiltor_state.h"

namespace {

// Code page 437 text; the box shows how the tiles of a 2 by 2 set are named. The
// combiner's own words ("in following way" and all): frozen, never corrected.
constexpr const char* UsageLines[] = {
    "QUILTOR will combine a set of BIN files and will create a compressed XBIN.",
    "QUILTOR 1.00 does not have support for alternative palettes or fonts.",
    "",
    "Correct Syntax:  QUILTOR <BaseName> [Width (defaults to 80)]",
    "",
    "QUILTOR expects to find a set of files called BBBBBBxy.BIN",
    "  BBBBBB  names the set.",
    "  x  is the X-coordinate of the position of the BIN in the total picture",
    "  y  is the Y-coordinate of the position of the BIN in the total picture",
    "",
    "Example.  If you wanted to create an XBIN of 160*50 out of 4 80*25 BINs, then",
    "they would be named in following way.",
    "                  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "                  \xB3 NNNN00.BIN \xB3 NNNN10.BIN \xB3",
    "                  \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
    "                  \xB3 NNNN01.BIN \xB3 NNNN11.BIN \xB3",
    "                  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "All BINs must be of identical size and must not contain SAUCE information",
    "",
    "Unless an error occurs, QUILTOR will have created a file named BBBBBB.XB",
    "",
};

[[noreturn]] void ShowUsage() {
  for (const char* line : UsageLines) WriteLine(line);
  ExitProgram(1);
}

// A width of 0 would divide by zero when the tile height is derived, and a tile
// wider than the compressor's line can never be written.
uint16_t TileWidthArgument(const std::string& text) {
  int error_position = 0;
  int32_t width = StrToInt(text, error_position);
  if (error_position != 0 || width < 1 || width > MaxPictureWidth) {
    FatalError("Invalid width specified");
  }
  return static_cast<uint16_t>(width);
}

}  // namespace

void StartQuiltor() {
  WriteBanner();
  if (ParamCount() != 1 && ParamCount() != 2) ShowUsage();
  Quiltor.BaseName = ParamStr(1);
  Quiltor.WidthGiven = ParamCount() == 2;
  Quiltor.TileWidth = Quiltor.WidthGiven ? TileWidthArgument(ParamStr(2)) : DefaultTileWidth;
}
