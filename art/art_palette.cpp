#include "art/art_palette.h"
