#include "art/art_picture.h"
