#pragma once
// An art picture written as a compressed XBIN: header, palette and font when it has
// them, each line through CompressLine, then the art's SAUCE trailer (end-of-file
// byte, comment block, record), marked as describing an XBIN.
#include "art/art_picture.h"
#include "bufile/buffered_file.h"

// False when a write fails (the file's status tells).
bool WriteArtXbin(BufferedFile& out, const ArtPicture& picture, const ArtLoad& art);
