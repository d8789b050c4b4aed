/*
 * Holds the shared viewer state, zeroed before construction, so LineIndex starts null.
 */
#include "viewer/viewer_state.h"

ViewerState Viewer;
