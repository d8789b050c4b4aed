/*
 * Supplies the combiner's help as constant text, bundled into one object that main hands to the
 * command-line parser before anything else runs. Nothing here is computed: limits, defaults and
 * exit codes are spelled out by hand, so a change in the code that enforces them has to be
 * repeated in the wording.
 */
#include "quiltor/help.h"

namespace {

// Adjacent literals join into one string, so each line carries its own newline. The figures mirror
// constants in quiltor_state.h: 2048 is MaxBINLine, 32001 MaxPictureWidth, 80 DefaultTileWidth,
// and the digits 0 to 9 follow from MaxGridSide. Exit status 2 is the number main gives
// SetProgramIdentity; the 1 for an oversized tile comes from ProbeFileSize.
constexpr const char* AboutText =
    "Joins a grid of BIN screen dumps (tiles) into one XBIN, BaseName.XB, compressed,\n"
    "with the default palette and font: at most 2048 lines and 32001 columns. The\n"
    "XBIN is written whole or not at all, and never over one of the tiles.\n"
    "\n"
    "Tile names:\n"
    "  BaseName00.BIN        the top left tile; the first digit counts the columns,\n"
    "                        the second the rows, 0 to 9 each\n"
    "  BaseName10.BIN        the tile to the right of BaseName00.BIN: the columns are\n"
    "                        those found along row 0\n"
    "  BaseName01.BIN        the tile below BaseName00.BIN: the rows are those found\n"
    "                        down column 0\n"
    "  any case              when no file has a tile's exact name, a file whose name\n"
    "                        differs from it only in the case of its letters is taken\n"
    "                        (art00.bin for ART00.BIN), as DOS found it; of more than\n"
    "                        one, the first in byte order, and a line names it\n"
    "\n"
    "Each tile is `width' cells wide and as high as BaseName00.BIN holds; only\n"
    "regular files count as tiles.\n"
    "\n"
    "SAUCE records:\n"
    "  trailer               a SAUCE trailer on a tile (end-of-file byte, comments,\n"
    "                        record) is left out of its cells; the XBIN has none\n"
    "  width                 without a width argument, the width BaseName00.BIN's\n"
    "                        record gives for binary text (its file type x 2), else\n"
    "                        80; the \"Loading ...\" line shows the width used\n"
    "\n"
    "Exit status:\n"
    "  0                     BaseName.XB written\n"
    "  1                     the usage text, a bad command line, or a tile over 2 GiB\n"
    "  2                     an error, its message after \"QUILTOR V1.00.  Execution\n"
    "                        aborted.\"\n";

// The column digit comes first, so ART10.BIN is the second tile across, not down.
constexpr const char* ExamplesText =
    "  quiltor ART           ART00.BIN, ART10.BIN, ... into ART.XB\n"
    "  quiltor SCREEN 160    tiles 160 cells wide\n"
    "  quiltor art           art00.bin, art10.bin, ... into art.XB\n";

}  // namespace

// A const object is local to its file by default; the extern declaration in the header is what
// lets main link to it.
const ProgramHelp QuiltorHelp{"quiltor [options] BaseName [width]", AboutText, ExamplesText};
