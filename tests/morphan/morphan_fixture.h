#pragma once
// Helpers for the converter's tests: ADF files and SAUCE trailers made on the fly, and
// running the program in a scratch folder. Its XBINs are read back by the reference
// decoder (support/xbin_reference.h).
#include <cstdint>
#include <string>
#include <vector>

#include "support/sauce_bytes.h"
#include "support/test_support.h"
#include "support/xbin_reference.h"

constexpr size_t AdfHeadSize = 1 + 192 + 4096;  // version, palette, font
constexpr size_t AdfLineBytes = 160;

// An ADF of `lines` lines of 80 cells plus `surplus` further bytes. Palette, font and
// cells differ with `seed`; cells hold runs of every kind and stretches of noise.
std::vector<uint8_t> MakeAdf(int lines, int surplus, int seed);

// An ADF from its parts: 192 palette bytes, 4096 font bytes, the cells.
std::vector<uint8_t> AssembleAdf(uint8_t version, const std::vector<uint8_t>& palette,
                                 const std::vector<uint8_t>& font,
                                 const std::vector<uint8_t>& cells);

// `morphan` with `args` in `dir`.
RunResult RunMorphan(const TempDir& dir, const std::vector<std::string>& args,
                     RunOptions options = {});

// Whether the output tells of the fatal error `message` with exit code 2, and never
// of success.
void ExpectFatal(const RunResult& run, const std::string& message);
