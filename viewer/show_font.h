#pragma once
// Every glyph of the picture's font as a table in 640 x 480 x 16; waits for a key.
void ShowFont();
