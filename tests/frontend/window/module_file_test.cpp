// The viewer's window module as the viewer finds it: beside the program or where it is
// installed; whole, cut short, not a module at all, of another version, or missing; and
// never through the folder the viewer is run in or the loader's search path. No
// display server is needed: the module is checked before one is looked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string Picture = XB_BUILD_DIR "/tools/demo.xb";
const std::string NoDisplay = "no display server could be reached (DISPLAY is not set)";

void CopyFile(const std::string& from, const std::string& to, mode_t mode = 0644) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  WriteWholeFile(to, ReadWholeFile(from));
  chmod(to.c_str(), mode);
}

// `viewer` run for a window with no display server named, from `cwd`, with the loader's
// search path pointing there too.
RunResult RunForWindow(const std::string& viewer, const std::string& cwd) {
  RunOptions options;
  options.cwd = cwd;
  options.env = {"LD_LIBRARY_PATH=" + cwd, AsanOptionsWithoutLeakCheck()};
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.timeout_seconds = 60;
  return RunProgram({viewer, "--display=window", Picture}, options);
}

void ExpectCannotStart(const RunResult& run, const std::string& reason) {
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Cannot start the window display: " + reason), std::string::npos)
      << run.err;
}

struct ModuleCase {
  std::string label;
  std::function<void(const std::string& module)> make;  // the file beside the viewer
  std::string reason;                                   // after "... cannot be used: "
};

std::vector<ModuleCase> ModuleCases() {
  const std::vector<uint8_t> whole = ReadWholeFile(XB_WINDOW_MODULE);
  const auto cut_to = [whole](size_t length) {
    return [whole, length](const std::string& module) {
      const auto end = whole.begin() + static_cast<std::ptrdiff_t>(length);
      WriteWholeFile(module, std::vector<uint8_t>(whole.begin(), end));
    };
  };
  std::vector<ModuleCase> cases;
  // In the ELF header, the program headers, the segments and the section headers at
  // the end.
  for (const size_t length : {size_t{0}, size_t{3}, size_t{40}, size_t{64}, size_t{200},
                              whole.size() / 4, whole.size() / 2, whole.size() - 1}) {
    cases.push_back({"CutTo" + std::to_string(length), cut_to(length), "it is cut short"});
  }
  cases.push_back(
      {"NotAModule",
       [](const std::string& module) { WriteWholeFile(module, std::vector<uint8_t>(4096, 'x')); },
       "it is not a shared object of this machine"});
  cases.push_back({"OfAnotherVersion",
                   [](const std::string& module) { CopyFile(XB_STALE_WINDOW_MODULE, module); },
                   "it was built for another version of the program"});
  cases.push_back({"AFolder",
                   [](const std::string& module) { std::filesystem::create_directory(module); },
                   "it is not a file"});
  return cases;
}

TEST(WindowModuleFileTest, OnlyAWholeModuleOfThisVersionIsLoaded) {
  TempDir dir;
  const std::string viewer = dir.File("bin/vistrel");
  const std::string module = dir.File("bin/window-frontend.so");
  CopyFile(XB_VISTREL_BIN, viewer, 0755);
  for (const ModuleCase& test : ModuleCases()) {
    SCOPED_TRACE(test.label);
    std::filesystem::remove_all(module);
    test.make(module);
    ExpectCannotStart(RunForWindow(viewer, dir.path),
                      "the window module " + module + " cannot be used: " + test.reason);
  }
  // The whole module goes on to look for a display server.
  std::filesystem::remove_all(module);
  CopyFile(XB_WINDOW_MODULE, module);
  ExpectCannotStart(RunForWindow(viewer, dir.path), NoDisplay);
}

// None beside the program nor where it is installed: one in the folder the viewer runs
// in, which the loader's search path names too, is not taken.
TEST(WindowModuleFileTest, MissingIsReportedAndNeverLookedForElsewhere) {
  TempDir dir;
  const std::string viewer = dir.File("bin/vistrel");
  CopyFile(XB_VISTREL_BIN, viewer, 0755);
  CopyFile(XB_WINDOW_MODULE, dir.File("window-frontend.so"));
  const RunResult run = RunForWindow(viewer, dir.path);
  ExpectCannotStart(run, "the window module cannot be used: there is none at " +
                             dir.File("bin/window-frontend.so") + " or at ");
}

// Installed, the module lies where libraries go, not among the programs, and the
// installed viewer finds it there.
TEST(WindowModuleFileTest, TheInstalledViewerFindsItsInstalledModule) {
  TempDir dir;
  const std::string prefix = dir.File("prefix");
  const RunResult install =
      RunProgram({XB_CMAKE_BIN, "--install", XB_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  std::vector<std::string> modules;
  for (const auto& item : std::filesystem::recursive_directory_iterator(prefix)) {
    if (item.path().filename() == "window-frontend.so") {
      modules.push_back(std::filesystem::relative(item.path(), prefix).string());
    }
  }
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].rfind("lib", 0), 0u) << modules[0];
  EXPECT_NE(modules[0].find("/xbin-tools/"), std::string::npos) << modules[0];
  ASSERT_TRUE(FileExists(prefix + "/bin/vistrel"));
  ExpectCannotStart(RunForWindow(prefix + "/bin/vistrel", dir.path), NoDisplay);
}

}  // namespace
