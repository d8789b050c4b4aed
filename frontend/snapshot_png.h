#pragma once
// A frame as an indexed PNG, tuned for speed over size: in memory, or written to a file.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/render/render.h"

// False when the frame is empty or has more than 256 colours.
bool EncodePng(const Frame& frame, std::vector<uint8_t>& png);
// False also when the file cannot be written.
bool WriteSnapshotPng(const std::string& path, const Frame& frame);
