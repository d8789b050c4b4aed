#pragma once
// Opens the ADF, takes an optional SAUCE trailer (with its comment block) off the
// length, derives the number of picture lines and leaves the file at its palette.
// Every bad input is a fatal error; nothing is written.
void ReadAdfLayout();
