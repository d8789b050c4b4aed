#pragma once
// Start-up: text mode, banner, the VGA test, the line index, the file, and the header,
// palette and font checked and reported. Leaves the file at the first image byte.
void StartViewer();
