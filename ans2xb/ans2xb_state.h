#pragma once
// The converter's program-wide state: the options of the command line, and the art
// being converted, read into its canvas and made into its picture one input at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "art/art_load.h"
#include "art/art_picture.h"

struct Ans2xbOptions {
  ArtLoadOptions load;     // --width and --max-cells
  std::string output_dir;  // -o DIR: each input into DIR
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;  // one for each input
};

// The program's variables: PascalCase fields, kept out of the naming check.
// NOLINTBEGIN(readability-identifier-naming)
struct Ans2xbState {
  Ans2xbOptions Options;
  ArtLoad Art;
  ArtPicture Picture;
};
// NOLINTEND(readability-identifier-naming)

extern Ans2xbState Ans2xb;
