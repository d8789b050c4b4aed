#pragma once
// A frame of at most 256 colours as one sixel image, each colour in a register of its
// own set to it exactly (to the percent sixel colours are given in). The adapter's
// frames are such frames; only a frame shrunk by averaging can have more.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/indexed_frame.h"
#include "pc/render/render.h"

// What the encoder keeps between frames, so that a frame allocates nothing.
struct SixelWork {
  IndexedFrame indexed;
  std::vector<uint8_t> band;  // a band's six-pixel columns, a row of `width` for each colour
};

// Appends the whole image, from DCS to ST, with every pixel drawn. False, with nothing
// appended, when the frame is empty or has more than 256 colours.
bool AppendSixelImage(const Frame& frame, SixelWork& work, std::string& out);
