#pragma once
// What --help shows: the converter's command line, what it does, the SAUCE trailer, its
// exit status and an example.
#include "common/command_line.h"

extern const ProgramHelp MorphanHelp;
