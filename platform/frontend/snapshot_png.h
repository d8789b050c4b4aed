#pragma once
// A frame written as an 8-bit RGB PNG, tuned for speed over size.
#include <string>

#include "platform/render/render.h"

bool WriteSnapshotPng(const std::string& path, const Frame& frame);
