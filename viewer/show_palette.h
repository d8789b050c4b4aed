#pragma once
// The picture's 16 colours as numbered swatches in 320 x 200 x 256; waits for a key.
void ShowPalette();
