/*
 * Defines the one Xb2png object that RenderFile reads options and picture from.
 */
#include "xb2png/xb2png_state.h"

Xb2pngState Xb2png;
