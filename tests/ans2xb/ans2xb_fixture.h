#pragma once
// Helpers for the converter's tests: art files and their SAUCE trailers made on the fly,
// running the program in a scratch folder (also as a child to stop, signal or measure),
// and what a folder holds afterwards.
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

constexpr const char* Banner = "ans2xb V1.00.  ANSI art to eXtended BIN pictures";

std::vector<uint8_t> Bytes(const std::string& text);

// What a SAUCE record of ANSi art says.
struct ArtRecord {
  std::string title, author, group;
  std::string date = "20261224";
  uint16_t width = 80;  // TInfo1
  uint16_t lines = 25;  // TInfo2
  uint8_t flags = 0;    // TFlags
  std::string font;     // TInfoS
  std::vector<std::string> comments;
};

// The art with an end-of-file byte, the comment block and the record behind it.
std::vector<uint8_t> WithRecord(std::vector<uint8_t> art, const ArtRecord& record);

// `ans2xb` with `args` in `dir`.
RunResult RunAns2xb(const TempDir& dir, const std::vector<std::string>& args,
                    RunOptions options = {});

// `ans2xb` started in `dir` with its output streams on /dev/null; the caller waits.
pid_t StartAns2xb(const TempDir& dir, const std::vector<std::string>& args);

// The names in a folder, hidden ones included.
std::set<std::string> Names(const std::string& folder);
