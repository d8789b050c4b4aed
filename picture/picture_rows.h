#pragma once
// Whole picture lines drawn as the picture's mode (SetPictureMode) left the adapter.
#include "pc/render/picture_rows.h"

PictureRows ReadPictureRows(int columns, int scale, bool blink_visible);
