#pragma once
// A file layer in use for as long as the guard lives: the host's layer is back when the
// guard goes, also when a failed assertion ends the test early, so that no later test
// in the process runs on a fake that is gone.
#include "platform/host_files.h"

struct FileLayerGuard {
  explicit FileLayerGuard(FileLayer& layer) { UseFileLayer(&layer); }
  ~FileLayerGuard() { UseFileLayer(nullptr); }
  FileLayerGuard(const FileLayerGuard&) = delete;
  FileLayerGuard& operator=(const FileLayerGuard&) = delete;
};
