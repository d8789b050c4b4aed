/*
 * Supplies the fixed help texts that main hands to ParseCommandLine.
 */
#include "morphan/help.h"

namespace {

// Adjacent literals join into one string, so each line carries its own \n. The exit statuses
// repeat values set elsewhere: 1 in StartMorphan, 2 in the identity main sets. A change there
// needs one here too.
constexpr const char* AboutText =
    "Converts an ADF picture (version byte, 64-entry palette, 8x16 font, cells 80 a\n"
    "line) into an XBIN with 16 of its palette entries, its font, its cells\n"
    "compressed, and blinking off. The XBIN is created only after the ADF has passed\n"
    "every check, never over the ADF itself, and is written whole or not at all. A\n"
    "value above 63 in the 16 palette entries taken is refused before anything is\n"
    "written, with the viewer's message.\n"
    "\n"
    "SAUCE records:\n"
    "  trailer               a SAUCE trailer at the ADF's end (with or without a\n"
    "                        comment block) is recognised and left out of the cells;\n"
    "                        the XBIN has none\n"
    "\n"
    "Exit status:\n"
    "  0                     XBINFILE written\n"
    "  1                     the usage text, a bad command line, or an ADF over 2 GiB\n"
    "  2                     an error, its message after \"MORPHAN V1.00.  Execution\n"
    "                        aborted.\"\n";

// Explanations start at column 24, as in the lists above.
constexpr const char* ExamplesText =
    "  morphan ART.ADF ART.XB\n"
    "                        ART.ADF as the XBIN ART.XB\n";

}  // namespace

// The usage line names two arguments, the count StartMorphan insists on.
const ProgramHelp MorphanHelp{"morphan [options] ADFFILE XBINFILE", AboutText, ExamplesText};
