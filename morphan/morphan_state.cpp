/*
 * Defines the one state that start-up, reading and writing share.
 */
#include "morphan/morphan_state.h"

MorphanState Morphan;
