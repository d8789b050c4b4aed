#pragma once
// Text art (ANSI, PCBoard or plain code page 437 text) read from a file into a canvas,
// with its SAUCE trailer: the one loader every program calls for these files.
#include <cstdint>
#include <string>

#include <vector>

#include "art/canvas.h"
#include "xbin/sauce_fields.h"
#include "xbin/xbin_format.h"

constexpr uint64_t DefaultMaxCells = uint64_t{8} << 20;

struct ArtLoadOptions {
  uint32_t width = 0;  // 0: from the SAUCE record, else 80
  uint64_t max_cells = DefaultMaxCells;
  bool pcboard = false;  // PCBoard codes whatever the name and record say
};

struct ArtLoad {
  Canvas canvas;
  SauceBlock sauce;  // the trailer as found (present or not)
  bool ice;          // bit 7 of the attributes as bright backgrounds
  // A picture that comes with its own colours and glyphs (an ADF), which the XBIN keeps.
  bool own_palette = false;
  uint8_t palette[PaletteSize];
  std::vector<uint8_t> font;  // 256 glyphs of 16 lines, or empty
};

// Reads `name` into `art`; empty on success, else the message for the user.
std::string LoadArtFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art);

// The kinds of file a canvas is loaded from.
enum class ArtKind : uint8_t { Ansi, Bin, Adf };
// `name` as a file of `kind`: ANSI art through LoadArtFile, BIN and ADF cell for cell.
std::string LoadArtOfKind(ArtKind kind, const std::string& name, const ArtLoadOptions& options,
                          ArtLoad& art);

// Whether a name's extension marks text art: .ans, .asc, .diz, .nfo, .pcb, the music
// files .ams and .mus, and .txt.
bool NamedAsTextArt(const std::string& name);
