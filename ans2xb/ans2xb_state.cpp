/*
 * Defines the one instance that option parsing and conversion share.
 */
#include "ans2xb/ans2xb_state.h"

Ans2xbState Ans2xb;
