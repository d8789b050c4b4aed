#pragma once
// Writing the combined picture as one compressed XBIN named after the base name.

// Creates the output, writes the header and every picture line compressed, and
// closes it; every failure is fatal.
void WriteCombinedXbin();
