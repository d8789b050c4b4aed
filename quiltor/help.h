#pragma once
// What --help shows: the combiner's command line, what it does, how the tiles are
// named, their SAUCE records, its exit status and examples.
#include "common/command_line.h"

extern const ProgramHelp QuiltorHelp;
