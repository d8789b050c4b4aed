// A signal in the middle of a long render: Ctrl-C (SIGINT, the run time's Ctrl-Break),
// SIGTERM and SIGHUP each end the run at once, through both ways of writing, and leave
// no PNG, no temporary file and an old output as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/run_checks.h"
#include "xb2png/xb2png_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// The processor time the run may use after the signal. A worker notices a Ctrl-Break
// before each pixel row (well under a millisecond here) and the process then only joins
// its threads and removes one file; a second leaves room for a sanitizer build's exit,
// and is still far below the render, which takes most of a minute.
constexpr double BoundCpuSeconds = 1.0;

// The thread sanitizer holds an asynchronous signal back until the thread it lands on next
// enters the C library, which a worker deep in a band may not do for seconds: how soon
// the run stops is the other builds' to show.
#if defined(__SANITIZE_THREAD__)
constexpr bool SignalsHeldBack = true;
#else
constexpr bool SignalsHeldBack = false;
#endif

TEST(Signals, EndALongRenderAtOnceLeavingNothing) {
  if (SignalsHeldBack) GTEST_SKIP() << "the thread sanitizer delays signals";
  TempDir dir;
  // 128000 x 1024000 pixels at this scale: some 45 s on four threads of a fast machine.
  WriteWholeFile(dir.File("t.xb"), XbinBytes(ArtPicture(1000, 4000, 16, CompressFlag, 3)));
  for (const bool existing : {false, true}) {
    if (existing) WriteWholeFile(dir.File("t.png"), {'o', 'l', 'd'});
    for (const std::string jobs : {"--jobs=1", "--jobs=4"}) {
      SCOPED_TRACE(jobs + (existing ? " over an old output" : ""));
      ExpectSignalsEndTheRunLeavingNothing({XB_XB2PNG_BIN, jobs, "--scale=16", "t.xb", "t.png"},
                                           dir, BoundCpuSeconds);
    }
  }
}

}  // namespace
