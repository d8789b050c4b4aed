#pragma once
// Reads the palette and refuses a value the viewer would refuse; then creates the XBIN
// and fills it in file order: header, the 16 palette entries the text modes use, the
// ADF's font, and every line compressed. It takes its name only once complete. Needs
// the ADF at its palette and the number of lines (ReadAdfLayout).
void WriteConvertedXbin();
