#include "art/canvas.h"
