#pragma once
// The console on the emulated screen, and the text-mode services the viewer calls.
#include <cstdint>
#include <string_view>

// The console's screen sink: text at the cursor. With direct video on it is stored
// straight into text memory with the current attribute; off, it goes through the BIOS
// teletype (so headings work in graphics modes). 7, 8, 10 and 13 act as controls, except
// in direct video while the console writes glyphs (WriteGlyphs).
void ScreenPutText(std::string_view text);
void ScreenPutByte(uint8_t c);

void SetDirectVideo(bool on);
bool DirectVideo();
// Text colour (0..15, bit 7 blink kept as given) and background (0..7) for later writes.
void SetTextColor(uint8_t colour);
void SetTextBackground(uint8_t colour);
uint8_t TextAttribute();

// A full BIOS mode set to 3: screen cleared, cursor home, default registers, colours
// and font; direct video on and the text attribute back to the normal one.
void TextMode3();
// Cursor to a column and row counted from 1.
void GotoXY(uint8_t column, uint8_t row);
