#include "frontend/indexed_frame.h"

bool ToIndexed(const Frame& frame, IndexedFrame& out) {
  out.indices.resize(frame.pixels.size());
  out.palette.clear();
  uint32_t last_colour = 0;
  uint8_t last_index = 0;
  bool have_last = false;
  // Frames are long runs of few colours: the search runs only where the colour changes.
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t p = frame.pixels[i];
    if (!have_last || p != last_colour) {
      size_t k = 0;
      while (k < out.palette.size() && out.palette[k] != p) ++k;
      if (k == out.palette.size()) {
        if (out.palette.size() == 256) return false;
        out.palette.push_back(p);
      }
      last_colour = p;
      last_index = static_cast<uint8_t>(k);
      have_last = true;
    }
    out.indices[i] = last_index;
  }
  return true;
}
