#pragma once
// One input rendered into its PNG, with the file's line of the result.
#include <string>

// The file's exit code: 0 done, 1 when the input cannot be rendered, 2 when the output
// cannot be written.
int RenderFile(const std::string& input, const std::string& output);
