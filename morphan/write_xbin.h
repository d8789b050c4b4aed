#pragma once
// Creates the XBIN and fills it in file order: header, the 16 palette entries the
// text modes use, the ADF's font, and every line compressed. Needs the ADF at its
// palette and the number of lines (ReadAdfLayout).
void WriteConvertedXbin();
