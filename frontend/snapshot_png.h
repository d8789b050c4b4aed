#pragma once
// A frame written as an indexed PNG, tuned for speed over size; false when the file
// cannot be written.
#include <string>

#include "pc/render/render.h"

bool WriteSnapshotPng(const std::string& path, const Frame& frame);
