/*
 * Defines the one state object shared by the combiner's steps.
 */
#include "quiltor/quiltor_state.h"

QuiltorState Quiltor;
