#pragma once
// One input converted into its XBIN, with the file's line of the result.
#include <string>

// The file's exit code: 0 done, 1 when the input cannot be converted, 2 when the output
// cannot be written (nothing is then left of it).
int ConvertFile(const std::string& input, const std::string& output);
