#pragma once
// The video BIOS (int 10h) as calls.
#include <cstdint>

// Service 0: modes 3 (80x25 colour text), 12h (640x480x16), 13h (320x200x256).
void BiosSetVideoMode(uint8_t mode);
// Service 1Ah subfunction 0: the AL the service returns (1Ah when supported).
uint8_t BiosReadDisplayCombination();
// Service 2 / 3: cursor position, row and column from 0.
void BiosSetCursorPosition(uint8_t row, uint8_t column);
void BiosGetCursorPosition(uint8_t& row, uint8_t& column);
// Service 1: cursor shape, start and end scan line.
void BiosSetCursorShape(uint8_t start, uint8_t end);
// Service 0Eh: teletype output with a colour (used in graphics modes); 7, 8, 10, 13
// act as controls; the screen scrolls at the bottom.
void BiosWriteTeletype(uint8_t c, uint8_t colour);
// Service 6: scroll a window up by `lines` (0 clears it), filling with `attribute`.
void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right);

// The BIOS data area fields the console needs.
uint8_t BiosCurrentMode();
uint16_t BiosColumns();
uint8_t BiosRows();  // rows on screen (25 in mode 3)
