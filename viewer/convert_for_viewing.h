#pragma once
// A picture of another kind (--format) shown by the viewer as the XBIN it converts into:
// written to a temporary file, which is removed on every way out.
#include <string>

#include "art/art_picture.h"

// Loads `name` as the options' kind into `art` and makes its picture; empty on success,
// else the message.
std::string ConvertPicture(const std::string& name, ArtLoad& art, ArtPicture& picture);

// The temporary XBIN of `name`, written whole, with the file's own trailer kept for the
// report; a failure is fatal.
std::string ConvertForViewing(const std::string& name);
