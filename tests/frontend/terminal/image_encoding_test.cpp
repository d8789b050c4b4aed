// Images as the terminal front end encodes them, read back with the tests' own
// decoders: every pixel of sixel frames of up to 256 colours comes back in its colour
// (to sixel's percent), whatever the frame's size against the six-row bands; frames of
// more colours are refused by that encoder, and a frame shrunk by averaging, which has
// more, still reaches the terminal in every protocol.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/image_decode.h"
#include "frontend/terminal/sixel_image.h"
#include "frontend/terminal/terminal_image.h"

namespace {

Frame MakeFrame(int width, int height, uint32_t (*colour)(int x, int y)) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.pixels.push_back(colour(x, y));
  }
  return frame;
}

// How the frame's channels differ from those of the top left of the image.
struct ChannelDifferences {
  int largest = 0;
  int64_t mean = 0;
};

ChannelDifferences Compare(const Frame& frame, const RgbImage& image) {
  ChannelDifferences d;
  int64_t total = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t a = frame.pixels[static_cast<size_t>(y * frame.width + x)];
      const uint32_t b = image.At(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        const int e =
            std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
        d.largest = std::max(d.largest, e);
        total += e;
      }
    }
  }
  d.mean = total / (3 * int64_t{frame.width} * frame.height);
  return d;
}

struct FrameCase {
  const char* name;
  int width;
  int height;
  uint32_t (*colour)(int x, int y);
};

// Colour i of 256 has every level once in each channel.
uint32_t Level(int i) {
  const auto v = static_cast<uint32_t>(i);
  return v << 16 | (255 - v) << 8 | ((v * 7) & 0xFF);
}

const FrameCase Frames[] = {
    {"OnePixel", 1, 1, [](int, int) { return 0xAA5500u; }},
    {"OneBandAndOneRow", 5, 7, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }},
    {"BandsCutShort", 37, 13, [](int x, int y) { return Level((x * 3 + y * 5) % 16); }},
    {"LongRunsAndShortOnes", 300, 12,
     [](int x, int y) { return x < 200       ? 0x0000AAu
                               : x % (y + 1) ? 0x55FF55u
                                             : 0xFF5555u; }},
    {"EveryLevelOfEveryChannel", 16, 16, [](int x, int y) { return Level(y * 16 + x); }},
};

TEST(SixelImage, EveryPixelComesBackInItsColour) {
  for (const FrameCase& c : Frames) {
    SCOPED_TRACE(c.name);
    const Frame frame = MakeFrame(c.width, c.height, c.colour);
    SixelWork work;
    std::string out = "before";
    ASSERT_TRUE(AppendSixelImage(frame, work, out));
    ASSERT_EQ(out.substr(0, 6), "before");
    size_t offset = 0;
    RgbImage image;
    ASSERT_TRUE(NextSixelImage(out, offset, image));
    EXPECT_EQ(offset, out.size());
    ASSERT_EQ(image.width, frame.width);
    ASSERT_EQ(image.height, frame.height);
    // A percent is 2.55 levels: rounded both ways, a level is off by at most one.
    EXPECT_LE(Compare(frame, image).largest, 1);
  }
}

TEST(SixelImage, FramesOfMoreThan256ColoursAndEmptyFramesAreRefused) {
  SixelWork work;
  std::string out;
  EXPECT_FALSE(AppendSixelImage(Frame{}, work, out));
  const Frame many = MakeFrame(257, 1, [](int x, int) { return static_cast<uint32_t>(x); });
  EXPECT_FALSE(AppendSixelImage(many, work, out));
  EXPECT_TRUE(out.empty());
}

struct ShrunkCase {
  TerminalGraphics mode;
  bool (*next_image)(const std::string&, size_t&, RgbImage&);
  int largest_difference;  // -1: only the mean is bounded
};

bool NextIterm(const std::string& bytes, size_t& offset, RgbImage& image) {
  int columns = 0, rows = 0;
  return NextItermImage(bytes, offset, image, columns, rows);
}

// A terminal smaller than the frame: the frame shrunk by averaging has more colours
// than PNG palettes and sixel registers hold. PNG takes them as they are; for sixel,
// chafa finds a palette of 256.
TEST(TerminalImage, FrameShrunkByAveragingKeepsItsColours) {
  Frame frame;
  frame.width = 720;
  frame.height = 400;
  // Cells of 9 x 16 pixels, each in two of the 16 text colours.
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t cell = static_cast<uint32_t>((y / 16) * 80 + x / 9);
      const bool on = (cell * 2654435761u >> ((y % 16) + (x % 9))) & 1;
      frame.pixels.push_back(Level(static_cast<int>((on ? cell : cell / 3) % 16) * 17));
    }
  }
  const TerminalGeometry terminal{40, 12, 320, 192};
  const ShrunkCase cases[] = {{TerminalGraphics::Kitty, NextKittyImage, 0},
                              {TerminalGraphics::Iterm, NextIterm, 0},
                              {TerminalGraphics::Sixel, NextSixelImage, -1}};
  for (const ShrunkCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const ImagePlacement placement =
        PlaceFrame(frame.width, frame.height, terminal, 0, 0, c.mode == TerminalGraphics::Iterm);
    Frame shrunk;
    ScaleFrame(frame, placement.width, placement.height, placement.width, placement.height, shrunk);
    IndexedFrame indexed;
    ASSERT_FALSE(ToIndexed(shrunk, indexed)) << "the shrunk frame must have over 256 colours";
    TerminalImage image;
    OpenTerminalImage(image, c.mode, ColourDepth::TrueColour, {"TERM=xterm-256color"});
    std::string out;
    Frame shown = frame;
    AppendTerminalFrame(image, shown, terminal, true, out);
    CloseTerminalImage(image);
    size_t offset = 0;
    RgbImage decoded;
    ASSERT_TRUE(c.next_image(out, offset, decoded));
    ASSERT_GE(decoded.width, placement.width);
    ASSERT_GE(decoded.height, placement.height);
    const ChannelDifferences d = Compare(shrunk, decoded);
    if (c.largest_difference >= 0) {
      EXPECT_LE(d.largest, c.largest_difference);
    }
    EXPECT_LT(d.mean, 8);
  }
}

}  // namespace
