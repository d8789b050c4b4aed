#pragma once
// Banner, argument check with the usage text, and the tile width argument.

// Ends the program with the usage text (exit 1) or a fatal error when the arguments
// do not fit; otherwise sets the base name and the tile width.
void StartQuiltor();
