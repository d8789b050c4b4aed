#pragma once
// What the window tests share: the viewer started in a window on a private X server,
// programs run against that server, and what the window shows compared with the
// headless snapshots of the same screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend_tools.h"
#include "support/png_image.h"

// `argv` with DISPLAY set to the server's.
RunResult OnDisplay(const XServer& server, const std::vector<std::string>& argv);

// Starts the viewer in a window with `options` on `picture` and returns the window's id,
// empty when none appeared; the leak check is off for it (AsanOptionsWithoutLeakCheck).
std::string StartWindowedViewer(Child& viewer, const XServer& server,
                                const std::vector<std::string>& options, const std::string& picture,
                                const std::string& out_path);

// The headless snapshots of the screens the keys lead through, made in `folder`.
std::vector<RgbImage> HeadlessSnapshots(const std::string& picture, const std::string& keys,
                                        const std::string& folder);

// Waits until the window shows `expected` at `scale` (the window exactly that size), or
// with `scale` 0 at the largest whole scale its size allows, centred on black. The
// window blinks its cursor and text, so it is grabbed (into `grab_path`) until it shows
// the phase the snapshots hold or the time is up.
::testing::AssertionResult ShowsInWindow(const XServer& server, const std::string& id,
                                         const RgbImage& expected, int scale,
                                         const std::string& grab_path);
