// The terminal front end's images read back: kitty, iTerm2 and sixel output captured on
// a pseudo-terminal, decoded here, and compared with the headless snapshots of the same
// screens, scaled by the factor the terminal's pixel size allows.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/image_decode.h"
#include "frontend/image_match.h"
#include "frontend/terminal/pty_terminal.h"
#include "support/png_image.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

// 90 x 50 cells of 16 x 16 pixels: the 720 x 400 text screen exactly twice over.
constexpr int Columns = 90;
constexpr int Rows = 50;
constexpr int Cell = 16;

struct Protocol {
  const char* name;
  // The next image, and the cells it is stretched over (-1 where it is not).
  bool (*next_image)(const std::string&, size_t&, RgbImage&, int& columns, int& rows);
  // Sixel colour registers are percentages: a level comes back off by at most one.
  int tolerance;
  // iTerm2 moves the cursor under the image, so the last row stays free.
  int free_rows;
};

// Kitty and sixel images are shown pixel for pixel, over no set number of cells.
bool NextKitty(const std::string& bytes, size_t& offset, RgbImage& image, int& columns, int& rows) {
  columns = rows = -1;
  return NextKittyImage(bytes, offset, image);
}
bool NextSixel(const std::string& bytes, size_t& offset, RgbImage& image, int& columns, int& rows) {
  columns = rows = -1;
  return NextSixelImage(bytes, offset, image);
}

// The largest whole factor that fits the snapshot into the terminal's pixels.
int Factor(const RgbImage& screen, const Protocol& protocol) {
  return std::min(Columns * Cell / screen.width,
                  (Rows - protocol.free_rows) * Cell / screen.height);
}

class TerminalImageTest : public testing::TestWithParam<Protocol> {};

TEST_P(TerminalImageTest, EveryScreenIsTheSnapshotScaled) {
  const Protocol& protocol = GetParam();
  TempDir dir;
  const std::string picture = dir.File("font.xb");
  WriteWholeFile(picture, CustomFontPicture());
  // The menu, the picture, the palette and the font, each after the menu's key.
  const std::string keys = "x,esc,p,esc,f,esc";
  ASSERT_EQ(RunVistrel(dir, {"--keys=" + keys, "--snapshot=" + dir.path, picture}).exit_code, 0);
  struct Screen {
    const char* name;
    const char* snapshot;
    const char* key_before;
  };
  const Screen screens[] = {{"menu", "0001.png", ""},
                            {"picture", "0002.png", "x"},
                            {"palette", "0004.png",
                             "\x1b"
                             "p"},
                            {"font", "0006.png",
                             "\x1b"
                             "f"}};

  PtyProgram viewer;
  ASSERT_TRUE(StartOnPty(viewer,
                         {XB_VISTREL_BIN, "--display=terminal",
                          std::string("--terminal-graphics=") + protocol.name, picture},
                         {"TERM=xterm-256color"}, Columns, Rows, Columns * Cell, Rows * Cell));
  size_t offset = 0;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    RgbImage expected;
    ASSERT_TRUE(ReadPng(dir.path + "/" + screen.snapshot, expected));
    TypeOnPty(viewer, screen.key_before);
    // The cursor blinks in the images; the snapshot shows it off. Some image within a
    // few blink phases must be the snapshot.
    const int factor = Factor(expected, protocol);
    int64_t best = -1;
    RgbImage decoded;
    int columns = -1, rows = -1;
    ReadPtyUntil(
        viewer,
        [&](const std::string& output) {
          while (protocol.next_image(output, offset, decoded, columns, rows)) {
            const int64_t d = ScaledDifferences(decoded, expected, factor, protocol.tolerance);
            if (best < 0 || d < best) best = d;
            if (d == 0) return true;
          }
          return false;
        },
        5000);
    EXPECT_EQ(best, 0) << "last image " << decoded.width << "x" << decoded.height << ", factor "
                       << factor;
    // Stretched over its cells, the image must keep its own pixels.
    if (columns >= 0) {
      EXPECT_EQ(columns * Cell, decoded.width);
      EXPECT_EQ(rows * Cell, decoded.height);
    }
  }
  TypeOnPty(viewer, "\x1b\x1b");
  EXPECT_EQ(WaitPtyProgram(viewer, 10), 0);
}

// Pixel sizes that no terminal has, from the kernel or in the answer, are taken as not
// told (the adapter's own cell, 8 x 16, then holds the 720 x 400 menu once); a real size
// past LargestImageSide still makes no image larger than that.
TEST(TerminalImageSize, ImplausiblePixelSizesAreNotTakenAndImagesAreBounded) {
  constexpr int LargestImageSide = 8192;
  struct Case {
    const char* name;
    int columns, rows, pixel_width, pixel_height;
    std::string answer;  // to the query, which is sent when the kernel tells no size
    int width, height;   // the image drawn
  };
  const Case cases[] = {
      {"kernel's 65535 x 65535 window", 90, 50, 65535, 65535, "\x1b[?62;22c", 720, 400},
      {"answered 100000 x 100000", 90, 50, 0, 0, "\x1b[4;100000;100000t\x1b[?62;22c", 720, 400},
      {"16000 x 16000 of 16 x 16 cells", 1000, 1000, 16000, 16000, "", 720 * 11, 400 * 11},
  };
  TempDir dir;
  const std::string picture = dir.File("font.xb");
  WriteWholeFile(picture, CustomFontPicture());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram viewer;
    ASSERT_TRUE(StartOnPty(
        viewer, {XB_VISTREL_BIN, "--display=terminal", "--terminal-graphics=kitty", picture},
        {"TERM=xterm-256color"}, c.columns, c.rows, c.pixel_width, c.pixel_height));
    if (!c.answer.empty()) {
      ASSERT_TRUE(ReadPtyUntil(
          viewer, [](const std::string& out) { return out.find("\x1b[c") != std::string::npos; },
          5000));
      TypeOnPty(viewer, c.answer);
    }
    // The menu's image, after those of the screen as the run starts.
    size_t offset = 0;
    RgbImage image;
    std::string sizes;
    ReadPtyUntil(
        viewer,
        [&](const std::string& out) {
          while (NextKittyImage(out, offset, image)) {
            sizes += ' ';
            sizes += std::to_string(image.width);
            sizes += 'x';
            sizes += std::to_string(image.height);
            EXPECT_LE(image.width, LargestImageSide);
            EXPECT_LE(image.height, LargestImageSide);
            if (image.width == c.width && image.height == c.height) return true;
          }
          return false;
        },
        20000);
    EXPECT_EQ(image.width, c.width) << sizes;
    EXPECT_EQ(image.height, c.height) << sizes;
    TypeOnPty(viewer, "\x1b");
    EXPECT_EQ(WaitPtyProgram(viewer, 20), 0);
  }
}

// A frame that finds no memory ends the run through std::terminate: the terminal is
// given back (raw mode off, images removed, the cursor on) before the run time's
// message, which so stays readable, and the run ends as an abort.
TEST(TerminalImageSize, NoMemoryForAFrameGivesTheTerminalBackBeforeTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address space limit";
#endif
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
  TempDir dir;
  const std::string picture = dir.File("font.xb");
  WriteWholeFile(picture, CustomFontPicture());
  PtyProgram viewer;
  // 128 MiB: room for the program, not for the menu's 7920 x 4400 image.
  ASSERT_TRUE(StartOnPty(viewer,
                         {"/usr/bin/prlimit", "--as=134217728", XB_VISTREL_BIN,
                          "--display=terminal", "--terminal-graphics=kitty", picture},
                         {"TERM=xterm-256color"}, 1000, 1000, 16000, 16000));
  ReadPtyUntil(
      viewer, [](const std::string& out) { return out.find("what()") != std::string::npos; },
      20000);
  termios mode{};
  ASSERT_EQ(tcgetattr(viewer.master, &mode), 0);
  EXPECT_EQ(WaitPtyProgram(viewer, 10), -1) << "an abort";
  EXPECT_TRUE((mode.c_lflag & ICANON) && (mode.c_lflag & ECHO));
  const size_t message = viewer.output.find("terminate called");
  ASSERT_NE(message, std::string::npos) << viewer.output.substr(viewer.output.size() - 200);
  const size_t restored = viewer.output.rfind("\x1b_Ga=d,d=A\x1b\\\x1b[0m\x1b[?25h", message);
  EXPECT_NE(restored, std::string::npos) << "given back before the message";
}

INSTANTIATE_TEST_SUITE_P(Protocols, TerminalImageTest,
                         testing::Values(Protocol{"kitty", NextKitty, 0, 0},
                                         Protocol{"sixel", NextSixel, 1, 0},
                                         Protocol{"iterm", NextItermImage, 0, 1}),
                         [](const testing::TestParamInfo<Protocol>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
