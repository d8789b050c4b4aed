#pragma once
// The line compressor as it was before its runs were found in two chains at once: one
// chain of runs a line, each run written as it is found. The compressor is held to it
// byte for byte.
#include <cstdint>

#include "bufile/buffered_file.h"

void SingleChainCompressLine(BufferedFile& out, const uint16_t* cells, uint16_t width);
