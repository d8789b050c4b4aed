#pragma once
// Pictures whose cells are stored as they are, into a canvas: a BIN (a headerless cell
// dump, as wide as its SAUCE record or the options say) and an ADF (version byte, 64
// palette entries, an 8x16 font, then lines of 80 cells), read as the converter and the
// PNG renderer read them.
#include <string>

#include "art/art_load.h"

std::string LoadBinFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art);
// The bytes of a BIN's cells, by its trailer: all in front of it, or fewer when the
// record's file size leaves padding out. A size of 0, or one past the trailer, is a
// writer's slip and counts for nothing.
int32_t BinDataLength(const SauceBlock& sauce);
std::string LoadAdfFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art);
