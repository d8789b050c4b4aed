// Inputs that are not text art, or art too large to hold: refused with exit code 1 and
// the loader's message (with the byte it stopped at), and nothing written, not even a
// temporary file. Art that reaches far down is refused fast and in little memory.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ans2xb/ans2xb_fixture.h"
#include "art/art_load.h"
#include "support/run_checks.h"

namespace {

// What the loader itself says of the file, as the program must pass it on.
std::string LoaderMessage(const std::string& path, uint64_t max_cells = DefaultMaxCells) {
  ArtLoadOptions options;
  options.max_cells = max_cells;
  ArtLoad art;
  return LoadArtFile(path, options, art);
}

// Plain lines of text: `lines` of 80 characters.
std::vector<uint8_t> TextLines(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line)
    text += std::string(78, static_cast<char>('a' + line % 26)) + "\r\n";
  return Bytes(text);
}

struct BadInput {
  std::string label;
  std::string name;
  std::function<void(const std::string& path)> make;
  std::vector<std::string> options;
  uint64_t max_cells = DefaultMaxCells;
  std::string says;  // in the loader's message
};

std::vector<BadInput> BadInputs() {
  const auto bytes = [](std::vector<uint8_t> content) {
    return [content](const std::string& path) { WriteWholeFile(path, content); };
  };
  std::vector<uint8_t> png = Bytes("\x89PNG\r\n\x1a\n");
  png.resize(600, 0x41);
  std::vector<uint8_t> text_then_nuls = Bytes("Some art\r\n");
  text_then_nuls.resize(3000, 0);
  return {
      {"Png", "picture.png", bytes(png), {}, DefaultMaxCells, "byte 0"},
      {"Executable",
       "true.ans",
       [](const std::string& path) { std::filesystem::copy_file("/bin/true", path); },
       {},
       DefaultMaxCells,
       "byte 0"},
      {"NulFilled", "nul.ans", bytes(std::vector<uint8_t>(4096, 0)), {}, DefaultMaxCells, "byte 0"},
      {"TextThenNuls", "late.ans", bytes(text_then_nuls), {}, DefaultMaxCells, "byte 10"},
      {"Missing", "missing.ans", [](const std::string&) {}, {}, DefaultMaxCells, "missing.ans"},
      {"Folder",
       "folder.ans",
       [](const std::string& path) { std::filesystem::create_directory(path); },
       {},
       DefaultMaxCells,
       "folder.ans"},
      {"BeyondMaxCells", "big.ans", bytes(TextLines(3)), {"--max-cells=200"}, 200, "byte "},
  };
}

TEST(Ans2xbBadInput, RefusedWithTheLoadersMessageAndNothingWritten) {
  for (const BadInput& c : BadInputs()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir.File(c.name);
    c.make(path);
    const std::string message = LoaderMessage(path, c.max_cells);
    ASSERT_NE(message, "");
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    RunCase test{c.label, nullptr, c.options, {}, 1, path + ": " + message, false, {}};
    test.arguments.push_back(path);
    const RunResult run = RunAndCheck(XB_ANS2XB_BIN, test, dir);
    EXPECT_EQ(SplitLines(run.out), (std::vector<std::string>{Banner, path + ": " + message}));
  }
}

// 1 KB of art whose cursor then moves `down` lines before one more glyph.
std::vector<uint8_t> ReachingDown(const std::string& down) {
  std::string art = "Top line\r\n\x1b[" + down + "BX";
  art.resize(1024, ' ');
  return Bytes(art);
}

TEST(Ans2xbBadInput, ArtReachingFarDownIsRefusedFastInLittleMemory) {
  const struct {
    std::string down;
    std::vector<std::string> options;
  } cases[] = {
      {"999999999", {}},           // far past the lines an XBIN holds
      {"60000", {"--width=200"}},  // 12 million cells, past the default limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.down);
    TempDir dir;
    WriteWholeFile(dir.File("down.ans"), ReachingDown(c.down));
    std::vector<std::string> args = c.options;
    args.push_back("down.ans");
    const RunResult run = RunAns2xb(dir, args);
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(SplitLines(run.out).size(), 2u) << run.out;
    EXPECT_EQ(SplitLines(run.out)[1].rfind("down.ans: The picture is ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("(byte "), std::string::npos) << run.out;
    EXPECT_EQ(Names(dir.path), (std::set<std::string>{"down.ans"}));

    const pid_t pid = StartAns2xb(dir, args);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // Processor time, which a loaded machine does not stretch: the refusal walks no lines.
    const double cpu_seconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    EXPECT_LT(cpu_seconds, 2.0);
    // In kilobytes; the sanitizers' own memory is well within it.
    EXPECT_LT(usage.ru_maxrss, 64 * 1024);
  }
}

}  // namespace
