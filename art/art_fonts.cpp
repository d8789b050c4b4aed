#include "art/art_fonts.h"
