#pragma once
// Reading and checking the header, palette and font, with the header report.
void ReadAndReportHeader();
void ReadPalette();
void ReadFont();
