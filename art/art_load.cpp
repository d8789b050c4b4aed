#include "art/art_load.h"
