#pragma once
// The picture in text memory, one line per screen row, scrolled with the arrow keys and
// by the page with PgUp, PgDn, Home, End and Ctrl with the arrows, Home and End.
#include <cstdint>

// Whole rows of 160 bytes in the 32768-byte text memory window.
constexpr uint16_t TextWindowRows = 204;

struct ImageWindow {
  uint16_t top_line;
  uint16_t left_column;
  uint16_t rows;             // screen rows drawn, already lowered to the picture's height
  uint16_t visible_columns;  // min(Width, 80)
};

// Redraws the window from the file through the line index.
void DrawImageWindow(const ImageWindow& window);
// Shows the picture from its top-left corner until Esc. `rows` is the number of screen
// rows wanted; no more than the text memory window holds are drawn.
void ShowImage(uint16_t rows);
