#pragma once
// Compressed pictures for the viewer's benchmarks, written with the line compressor.
#include <cstdint>
#include <string>

// Pseudo-random cells with short repeats, so that every run kind occurs and runs are
// short: a hard case for decoding. Returns the file size.
int64_t WriteBenchPicture(const std::string& path, uint16_t width, uint16_t height);

// A scratch folder for the pictures, created once per process.
std::string BenchScratchDir();
