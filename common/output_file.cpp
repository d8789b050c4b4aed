#include "common/output_file.h"
