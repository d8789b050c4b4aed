#pragma once
// The --check line of one file: "NAME: ok WIDTHxHEIGHT FLAGS" or "NAME: MESSAGE", or
// the same as one JSON object with the SAUCE record.
#include <string>

#include "xbin/sauce_fields.h"
#include "xbin/xbin_format.h"

struct FileCheck {
  std::string name;
  std::string problem;      // the viewer's fatal message for the file; empty when it checks out
  XbinHeader header;        // when it checks out
  bool sauce_read = false;  // the trailer was read (for JSON lines)
  SauceBlock sauce;
};

// Each appends the line with its line end.
void AppendCheckText(std::string& out, const FileCheck& check);
void AppendCheckJson(std::string& out, const FileCheck& check);
