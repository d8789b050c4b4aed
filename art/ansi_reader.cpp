#include "art/ansi_reader.h"
