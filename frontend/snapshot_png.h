#pragma once
// A frame as PNG, tuned for speed over size: in memory, or written to a file. Frames
// of up to 256 colours (every frame the adapter draws) are indexed, others RGB.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/render/render.h"

// False when the frame is empty.
bool EncodePng(const Frame& frame, std::vector<uint8_t>& png);
// False also when the file cannot be written, with errno saying why; no part of it is
// left behind.
bool WriteSnapshotPng(const std::string& path, const Frame& frame);
