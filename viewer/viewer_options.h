#pragma once
// The viewer's command line: its own options ahead of the display options, and the
// arguments each way of running takes.
#include "common/command_line.h"

constexpr const char* ViewerUsage =
    "vistrel [--format=ans|bin|adf] [--sauce] [options] FILE\n"
    "  or:  vistrel --check [--json] [--format=ans|bin|adf] FILE...";
// What --help shows: the usage, what the viewer does, its keys, its exit status, examples.
extern const ProgramHelp ViewerHelp;

// The group to hand to ParseCommandLine: the viewer's options, and every other name
// handed on to `display`, with Viewer.Options back at the defaults; parsing fills them.
const OptionGroup* ViewerOptionGroup(const OptionGroup* display);

// After parsing: refuses options that do not go together, and --check without a file
// (on standard error with the usage, exit code 1).
void CheckViewerCommandLine();
