#include "art/art_xbin_write.h"
