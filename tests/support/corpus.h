#pragma once
// The folder of real art made elsewhere (the build's XB_CORPUS_DIR). A clone may not
// have it; the tests that read it then skip, naming the folder they looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::string CorpusDir() { return XB_CORPUS_DIR; }

inline bool CorpusPresent() { return std::filesystem::is_directory(CorpusDir()); }

inline std::string CorpusMissing() {
  return "no corpus folder at " + CorpusDir() + " (configure with -DXB_CORPUS_DIR=FOLDER)";
}

#define XB_SKIP_WITHOUT_CORPUS() \
  if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing()
