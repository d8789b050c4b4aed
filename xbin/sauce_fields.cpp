#include "xbin/sauce_fields.h"
