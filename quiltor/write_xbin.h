#pragma once
// Writing the combined picture as one compressed XBIN named after the base name.

// Creates the output, writes the header and every picture line compressed, and
// closes it; it takes its name only once complete. Every failure is fatal.
void WriteCombinedXbin();
