// The headless front end: scripted keys, Esc once they run out, and snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/keys.h"
#include "common/screen_console.h"
#include "common/start_run_time.h"
#include "frontend/display.h"
#include "frontend/key_names.h"
#include "pc/bios/video_bios.h"
#include "pc/display_window.h"
#include "pc/render/render.h"
#include "picture/vga_ops.h"
#include "platform/keyboard.h"
#include "support/pc_test_util.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

TEST(KeyNamesTest, NamesBecomeBiosKeys) {
  struct Case {
    const char* name;
    uint8_t ascii, scan;
  };
  // Cursor keys have ASCII 0 and are told apart by their scan code; a key given as a hexadecimal
  // number has that ASCII value and scan code 0.
  const Case cases[] = {{"a", 'a', 0x1E},        {"z", 'z', 0x2C},       {"0", '0', 0x0B},
                        {"9", '9', 0x0A},        {"esc", 27, 0x01},      {"enter", 13, 0x1C},
                        {"space", 32, 0x39},     {"up", 0, 72},          {"down", 0, 80},
                        {"left", 0, 75},         {"right", 0, 77},       {"0x7F", 0x7F, 0},
                        {"0xab", 0xAB, 0},       {"pgup", 0, 0x49},      {"pgdn", 0, 0x51},
                        {"home", 0, 0x47},       {"end", 0, 0x4F},       {"ctrl-left", 0, 0x73},
                        {"ctrl-right", 0, 0x74}, {"ctrl-home", 0, 0x77}, {"ctrl-end", 0, 0x75}};
  for (const Case& c : cases) {
    std::vector<ScriptedKey> keys;
    std::string bad;
    ASSERT_TRUE(ParseKeyList(c.name, keys, bad)) << c.name;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FALSE(keys[0].ctrl_break);
    EXPECT_EQ(keys[0].key.ascii, c.ascii) << c.name;
    EXPECT_EQ(keys[0].key.scan, c.scan) << c.name;
  }
  std::vector<ScriptedKey> keys;
  std::string bad;
  ASSERT_TRUE(ParseKeyList("x,break,up", keys, bad));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(keys[1].ctrl_break);
  // Names are case-sensitive, a hexadecimal key needs two valid digits, and an empty item is
  // refused in the middle of the list as well as at its end.
  for (const char* wrong : {"A", "f1", "0x1", "0xZZ", "a,,b", "up,"}) {
    EXPECT_FALSE(ParseKeyList(wrong, keys, bad)) << wrong;
  }
  EXPECT_FALSE(ParseKeyList("a,Esc", keys, bad));
  // The name handed back is the item at fault, not the whole list.
  EXPECT_EQ(bad, "Esc");
}

TEST(HeadlessTest, KeysThenEscapeWithASnapshotAtEveryWait) {
  TempDir dir;
  std::string keys = "--keys=x,up";
  std::string snapshot = "--snapshot=" + dir.path;
  std::string display = "--display=none";
  std::string name = "headless_test";
  // The strings are named variables because argv needs writable characters that stay in place; the
  // count of 4 leaves out the closing null.
  char* argv[] = {name.data(), display.data(), keys.data(), snapshot.data(), nullptr};
  ParseCommandLine(4, argv, "headless_test", DisplayOptionGroup());
  StartRunTime();
  StartDisplay(DisplayOptions());

  TextMode3();
  PutCell(0, 0, 'H', 0x1F);
  EXPECT_EQ(ReadKey(), 'x');
  // Nothing has drawn since the first wait, so this frame must equal the snapshot taken there.
  Frame first;
  RenderFrame(Vga(), true, false, first);

  BiosSetVideoMode(0x13);
  // Offset 3 * 320 + 4 is the pixel at x 4, y 3. Colour 40 is pure red in the mode's default
  // palette, which the second snapshot is checked for below.
  MemWrite(0xA0000 + 3 * 320 + 4, 40);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);  // the scan code comes without another wait
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(ReadKey(), 27);

  RgbImage one;
  ASSERT_TRUE(ReadPng(dir.File("0001.png"), one));
  EXPECT_EQ(one.width, 720);
  EXPECT_EQ(one.height, 400);
  EXPECT_EQ(one.Pixels(), first.pixels);

  RgbImage two;
  ASSERT_TRUE(ReadPng(dir.File("0002.png"), two));
  ASSERT_EQ(two.width, 320);
  ASSERT_EQ(two.height, 200);
  EXPECT_EQ(two.At(4, 3), Rgb6(63, 0, 0));
  EXPECT_EQ(two.At(0, 0), 0u);
  // Five ReadKey calls make four waits: x, up with its two bytes, and two Esc after the script has
  // run out. So 0004.png is the last snapshot.
  EXPECT_TRUE(FileExists(dir.File("0004.png")));
  EXPECT_FALSE(FileExists(dir.File("0005.png")));
}

#ifdef XB_VISTREL_BIN
TEST(HeadlessProgramTest, BreakEndsTheRunAndAnUnknownKeyIsRefused) {
  const std::string picture = XB_BUILD_DIR "/tools/demo.xb";
  RunResult broken = RunProgram({XB_VISTREL_BIN, "--display=none", "--keys=break", picture});
  EXPECT_EQ(broken.exit_code, 255);
  EXPECT_NE(broken.out.find("^C"), std::string::npos);
  // The valid "a" in front does not save the list: the run is refused as a whole, and the message
  // names the unknown key.
  RunResult refused = RunProgram({XB_VISTREL_BIN, "--display=none", "--keys=a,f13", picture});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("f13"), std::string::npos);
}
#endif

}  // namespace
