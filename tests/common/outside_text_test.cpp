// Outside text through the real programs: strings that would act on a terminal, given
// as file names, tile names, options and SAUCE fields, reach standard output and
// standard error only as text that cannot (their code page 437 glyphs), and --check
// --json stays JSON with every name recoverable; a UTF-8 name is reported as it is in a
// UTF-8 locale, and as the glyphs of its bytes in any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/json_reader.h"
#include "support/test_support.h"
#include "viewer/sauce_fixture.h"
#include "viewer/xbin_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Output for a failure message: control bytes and bytes past ASCII as \xNN, so that a
// test that fails does not play them to the terminal it reports on.
std::string Visible(const std::string& out) {
  std::string visible;
  for (const char c : out) {
    const auto byte = static_cast<uint8_t>(c);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {
      visible.push_back(c);
    } else {
      constexpr char HexDigits[] = "0123456789abcdef";
      visible += std::string("\\x") + HexDigits[byte >> 4] + HexDigits[byte & 15];
    }
  }
  return visible;
}

struct Hostile {
  const char* label;
  std::string text;
  std::string shown;       // as a name in a UTF-8 locale, and as SAUCE text
  bool in_names = true;    // a name cannot hold a NUL
  std::string shown_font;  // when not `shown`: the font name ends at a NUL
};

// clang-format off
const Hostile HostileTexts[] = {
    {"Osc52Clipboard", "\x1b]52;c;aGk=\x07", "\u2190]52;c;aGk=\u2022", true, ""},
    {"Osc0Title", "\x1b]0;owned\x07", "\u2190]0;owned\u2022", true, ""},
    {"Csi2JClear", "\x1b[2J", "\u2190[2J", true, ""},
    {"Csi6nReport", "\x1b[6n", "\u2190[6n", true, ""},
    {"Dcs", "\x1bPq#0;2;0;0;0\x1b\\", "\u2190Pq#0;2;0;0;0\u2190\\", true, ""},
    {"EightBitCsi", "\x9b" "2J", "\u00a22J", true, ""},
    {"C1CsiAsUtf8", "\xc2\x9b" "2J", "\u252c\u00a22J", true, ""},
    {"CarriageReturn", "\rXBIN checks out ok", "\u266aXBIN checks out ok", true, ""},
    {"Backspace", "ab\b\b", "ab\u25d8\u25d8", true, ""},
    {"Bell", "\x07", "\u2022", true, ""},
    {"NulInSauce", std::string("a\0b", 3), "a b", false, "a"},
    {"InvalidUtf8", "\xff", "\u00a0", true, ""},
    {"OverlongSlash", "\xc0\xaf", "\u2514\u00bb", true, ""},
};
// clang-format on

// Whether `out` can only be shown: valid UTF-8 with no control character but the line
// feed and the carriage return the programs write themselves, and no carriage return
// of `input`'s (one followed by what follows it there).
::testing::AssertionResult Inert(const std::string& out, const std::string& input) {
  for (size_t at = 0; at < out.size();) {
    const auto c = static_cast<uint8_t>(out[at]);
    const auto length = static_cast<size_t>(Utf8SequenceLength(c));
    if (length == 0 || at + length > out.size()) {
      return ::testing::AssertionFailure()
             << "a byte outside UTF-8 at " << at << ": " << Visible(out);
    }
    uint32_t code_point = length == 1 ? c : c & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(out[at + i]);
      if ((next & 0xC0) != 0x80) {
        return ::testing::AssertionFailure()
               << "a byte outside UTF-8 at " << at << ": " << Visible(out);
      }
      code_point = code_point << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < least[length]) {
      return ::testing::AssertionFailure() << "an overlong form at " << at << ": " << Visible(out);
    }
    if ((code_point < 0x20 && code_point != '\n' && code_point != '\r') ||
        (code_point >= 0x7F && code_point < 0xA0)) {
      return ::testing::AssertionFailure()
             << "control character " << code_point << " at " << at << ": " << Visible(out);
    }
    at += length;
  }
  for (size_t at = input.find('\r'); at != std::string::npos; at = input.find('\r', at + 1)) {
    if (at + 1 < input.size() && out.find(input.substr(at, 2)) != std::string::npos) {
      return ::testing::AssertionFailure() << "the input's carriage return: " << Visible(out);
    }
  }
  return ::testing::AssertionSuccess();
}

// A name of the table's text, and how the programs show it.
std::string NameOf(const Hostile& row) { return row.in_names ? "a" + row.text : "plain"; }
std::string ShownNameOf(const Hostile& row) { return row.in_names ? "a" + row.shown : "plain"; }

// The text in every SAUCE field, the comment line and the font name included.
TestSauce SauceOf(const std::string& text, uint8_t data_type, uint8_t file_type) {
  TestSauce sauce;
  sauce.title = sauce.author = sauce.group = sauce.font = text;
  sauce.data_type = data_type;
  sauce.file_type = file_type;
  sauce.comments = {text};
  return sauce;
}

// What a run finds: NAME.xb (one cell) and NAME.ans (ANSI art), each with `text` in its
// SAUCE record; the tile NAME00.BIN; an empty folder "out".
void WriteFiles(const TempDir& dir, const std::string& name, const std::string& text) {
  TestPicture picture;
  picture.width = 1;
  picture.height = 1;
  picture.image = {'A', 7};
  Bytes xbin = XbinBytes(picture);
  const Bytes xbin_sauce = SauceTrailerBytes(SauceOf(text, 6, 0));
  xbin.insert(xbin.end(), xbin_sauce.begin(), xbin_sauce.end());
  WriteWholeFile(dir.File(name + ".xb"), xbin);
  Bytes ansi = {'\x1b', '[', '1', 'm', 'H', 'i'};
  const Bytes ansi_sauce = SauceTrailerBytes(SauceOf(text, 1, 1));  // character, ANSi
  ansi.insert(ansi.end(), ansi_sauce.begin(), ansi_sauce.end());
  WriteWholeFile(dir.File(name + ".ans"), ansi);
  WriteWholeFile(dir.File(name + "00.BIN"), Bytes(160, 7));
  std::filesystem::create_directory(dir.File("out"));
}

// One program run on the files: its arguments for a NAME, and what it must write for
// the NAME and SAUCE text as shown.
struct ProgramRun {
  const char* label;
  std::function<std::vector<std::string>(const std::string& name)> argv;
  int exit_code;
  std::function<std::vector<std::string>(const std::string& name, const std::string& text,
                                         const std::string& font)>
      says;
};

const std::string FontNote = "\" is not here: the standard 8x16 font shows it";

// clang-format off
const ProgramRun Runs[] = {
    {"Vistrel",
     [](const std::string& n) {
       return std::vector<std::string>{XB_VISTREL_BIN, "--display=none", "--sauce", n + ".xb"};
     }, 0,
     [](const std::string& n, const std::string& t, const std::string& f) {
       return std::vector<std::string>{"Opening XBIN (" + n + ".xb)...\n", "XBIN checks out ok",
                                       "   Title        : " + t + "\n",
                                       "   Author       : " + t + "\n",
                                       "   Group        : " + t + "\n",
                                       "   Font         : " + f + "\n", "     " + t + "\n"};
     }},
    {"VistrelFormatAns",
     [](const std::string& n) {
       return std::vector<std::string>{XB_VISTREL_BIN, "--display=none", "--format=ans", "--sauce",
                                       n + ".ans"};
     }, 0,
     [](const std::string& n, const std::string& t, const std::string&) {
       return std::vector<std::string>{"Converting ANSI (" + n + ".ans)...\n",
                                       "Opening XBIN (" + n + ".ans)...\n",
                                       "   Title        : " + t + "\n", "     " + t + "\n"};
     }},
    {"VistrelMissingFile",
     [](const std::string& n) {
       return std::vector<std::string>{XB_VISTREL_BIN, "--display=none", "gone" + n + ".xb"};
     }, 1,
     [](const std::string& n, const std::string&, const std::string&) {
       return std::vector<std::string>{"\nError opening XBIN file gone" + n + ".xb\n"};
     }},
    {"VistrelOption",
     [](const std::string& n) { return std::vector<std::string>{XB_VISTREL_BIN, "--" + n}; }, 1,
     [](const std::string& n, const std::string&, const std::string&) {  // an option's name ends at "="
       return std::vector<std::string>{"Unknown option --" + n.substr(0, n.find('=')) + "\n"};
     }},
    {"VistrelCheck",
     [](const std::string& n) {
       return std::vector<std::string>{XB_VISTREL_BIN, "--check", n + ".xb"};
     }, 0,
     [](const std::string& n, const std::string&, const std::string&) {
       return std::vector<std::string>{n + ".xb: ok 1x1 -\n"};
     }},
    {"Xb2png",
     [](const std::string& n) {
       return std::vector<std::string>{XB_XB2PNG_BIN, "-o", "out", n + ".xb", n + ".ans",
                                       "gone" + n + ".xb"};
     }, 1,
     [](const std::string& n, const std::string&, const std::string& f) {
       return std::vector<std::string>{
           n + ".xb -> out/" + n + ".xb.png (8 x 16)\n",
           n + ".ans -> out/" + n + ".ans.png (640 x 16)\n",
           n + ".ans: The font \"" + f + FontNote + "\n",
           "gone" + n + ".xb: Error opening XBIN file gone" + n + ".xb\n"};
     }},
    {"Ans2xb",
     [](const std::string& n) {
       return std::vector<std::string>{XB_ANS2XB_BIN, "-o", "out", n + ".ans", "gone" + n + ".ans"};
     }, 1,
     [](const std::string& n, const std::string&, const std::string& f) {
       return std::vector<std::string>{
           n + ".ans -> out/" + n + ".xb (80 x 1)\n", n + ".ans: The font \"" + f + FontNote + "\n",
           "gone" + n + ".ans: Error opening ANSI file gone" + n + ".ans\n"};
     }},
    {"Morphan",
     [](const std::string& n) {
       return std::vector<std::string>{XB_MORPHAN_BIN, "gone" + n + ".adf", n + ".new.xb"};
     }, 2,
     [](const std::string& n, const std::string&, const std::string&) {
       return std::vector<std::string>{"\nError opening ADF file gone" + n + ".adf\n"};
     }},
    {"Quiltor",
     [](const std::string& n) { return std::vector<std::string>{XB_QUILTOR_BIN, n}; }, 0,
     [](const std::string& n, const std::string&, const std::string&) {
       return std::vector<std::string>{"\n" + n + "00.BIN\r" + n + "00.BIN Line:1/1\r",
                                       "Conversion complete."};
     }},
    {"QuiltorMissingTile",
     [](const std::string& n) { return std::vector<std::string>{XB_QUILTOR_BIN, "gone" + n}; }, 2,
     [](const std::string& n, const std::string&, const std::string&) {
       return std::vector<std::string>{"\nFilename gone" + n + "00.BIN not found or 0 size.\n"};
     }},
};
// clang-format on

RunOptions InLocale(const TempDir& dir, const std::string& locale) {
  RunOptions options;
  options.cwd = dir.path;
  options.env = {"LC_ALL=" + locale};
  return options;
}

// Every program run on files named `name` with `text` in their records; `shown_name`,
// `shown_text` and `shown_font` are what the output must hold for them.
void ExpectEveryProgramShows(const std::string& locale, const std::string& name,
                             const std::string& text, const std::string& shown_name,
                             const std::string& shown_text, const std::string& shown_font) {
  for (const ProgramRun& program : Runs) {
    SCOPED_TRACE(program.label);
    TempDir dir;
    WriteFiles(dir, name, text);
    const RunResult run = RunProgram(program.argv(name), InLocale(dir, locale));
    EXPECT_EQ(run.exit_code, program.exit_code) << Visible(run.out + run.err);
    EXPECT_TRUE(Inert(run.out, name + text));
    EXPECT_TRUE(Inert(run.err, name + text));
    for (const std::string& said : program.says(shown_name, shown_text, shown_font)) {
      EXPECT_NE((run.out + run.err).find(said), std::string::npos)
          << "missing: " << Visible(said) << "\nin: " << Visible(run.out + run.err);
    }
  }
}

TEST(OutsideText, HostileNamesAndSauceTextAreShownNeverObeyed) {
  for (const Hostile& row : HostileTexts) {
    SCOPED_TRACE(row.label);
    ExpectEveryProgramShows("C.UTF-8", NameOf(row), row.text, ShownNameOf(row), row.shown,
                            row.shown_font.empty() ? row.shown : row.shown_font);
  }
}

// JSON is UTF-8 in every locale.
TEST(OutsideText, AUtf8NameAsItIsInAUtf8LocaleElseAsGlyphs) {
  const std::string cafe = "caf\xc3\xa9";
  ExpectEveryProgramShows("C.UTF-8", cafe, "plain", cafe, "plain", "plain");
  ExpectEveryProgramShows("C", cafe, "plain", "caf\u251c\u2310", "plain", "plain");
  TempDir dir;
  WriteFiles(dir, cafe, "plain");
  const RunResult run =
      RunProgram({XB_VISTREL_BIN, "--check", "--json", cafe + ".xb"}, InLocale(dir, "C"));
  Json value;
  ASSERT_TRUE(ParseJson(run.out.substr(0, run.out.find('\n')), value)) << Visible(run.out);
  EXPECT_EQ(value["file"].text, cafe + ".xb");
  EXPECT_FALSE(value.Has("file_bytes"));
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char c : bytes) {
    constexpr char HexDigits[] = "0123456789abcdef";
    hex.push_back(HexDigits[static_cast<uint8_t>(c) >> 4]);
    hex.push_back(HexDigits[static_cast<uint8_t>(c) & 15]);
  }
  return hex;
}

// A file of the table's, with the row it is named after.
struct CheckedFile {
  std::string name;
  const Hostile* row;
};

// The whole table in one run of each kind: a line a file, each inert; each JSON line
// parses, and gives its name back exactly (in "file", or in "file_bytes" when the name
// is not UTF-8).
TEST(OutsideText, CheckLinesOverManyHostileFiles) {
  TempDir dir;
  std::vector<CheckedFile> files, ansi_files;
  for (const Hostile& row : HostileTexts) {
    const std::string name = NameOf(row);
    WriteFiles(dir, name, row.text);
    for (const std::string& file : {name + ".xb", name + ".ans", "gone" + name + ".xb"}) {
      files.push_back({file, &row});
    }
    ansi_files.push_back({name + ".ans", &row});
  }
  const struct {
    std::vector<std::string> options;
    const std::vector<CheckedFile>& files;
  } checks[] = {{{}, files}, {{"--json"}, files}, {{"--json", "--format=ans"}, ansi_files}};
  for (const auto& [options, checked] : checks) {
    SCOPED_TRACE(options.empty() ? "text" : options.back());
    std::vector<std::string> argv = {XB_VISTREL_BIN, "--check"};
    argv.insert(argv.end(), options.begin(), options.end());
    for (const CheckedFile& file : checked) argv.push_back(file.name);
    const RunResult run = RunProgram(argv, InLocale(dir, "C.UTF-8"));
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), checked.size()) << Visible(run.out);
    for (size_t i = 0; i < checked.size(); ++i) {
      SCOPED_TRACE(checked[i].row->label);
      EXPECT_TRUE(Inert(lines[i], checked[i].name + checked[i].row->text));
      if (options.empty()) continue;
      Json value;
      EXPECT_TRUE(ParseJson(lines[i], value)) << Visible(lines[i]);
      if (value.Has("file_bytes")) {
        EXPECT_EQ(value["file_bytes"].text, Hex(checked[i].name));
      } else {
        EXPECT_EQ(value["file"].text, checked[i].name);
      }
    }
  }
}

}  // namespace
