#pragma once
// One pass over the image data: checks it and fills the line index, then writes the
// closing lines. Entered with the file at the first image byte.
void CheckImageData();
