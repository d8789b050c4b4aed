// --check [--json]: many files in one run, a line each, with the viewer's own message
// for each file it refuses (compared with what the plain viewer prints for it), and
// JSON lines that parse and carry the header and the SAUCE record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/corpus.h"
#include "support/corpus_listing.h"
#include "support/json_reader.h"
#include "support/run_checks.h"
#include "viewer/sauce_fixture.h"
#include "viewer/xbin_fixture.h"
#include "xbin/xbin_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The JSON tests below rest on this reader, so it must refuse near-JSON as well as take JSON; a
// lax reader would let malformed viewer output pass.
TEST(CheckJsonReader, TakesJsonAndRefusesTheRest) {
  Json value;
  ASSERT_TRUE(ParseJson(R"( {"a":[1,-2.5e3,true,null],"b":"\u00e9\ud83d\ude00\n"} )", value));
  EXPECT_EQ(value["a"].items.size(), 4u);
  EXPECT_EQ(value["a"].items[1].number, -2500);
  EXPECT_EQ(value["b"].text, "\u00e9\U0001F600\n");
  // In order: a trailing comma, a missing colon, a leading zero, a raw tab in a string, a byte
  // that is not UTF-8, an overlong NUL, a lone surrogate, text after the value, a repeated key,
  // single quotes, and the escape \x, which JSON does not have.
  for (const std::string bad :
       {"{\"a\":1,}", "{\"a\" 1}", "[01]", "\"tab\there\"", "\"\xff\"", "\"\xc0\x80\"",
        "\"\\ud800\"", "{\"a\":1}{", "{\"a\":1,\"a\":2}", "'x'", "\"\\x41\""}) {
    EXPECT_FALSE(ParseJson(bad, value)) << bad;
  }
}

// Nothing here checks `after_header` against the header, so a caller can announce a palette, font
// or image and then supply too few bytes for it.
Bytes Picture(uint16_t width, uint16_t height, uint8_t fontsize, uint8_t flags,
              const Bytes& after_header = {}) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.fontsize = fontsize;
  picture.flags = flags;
  Bytes bytes = XbinBytes(picture);
  bytes.insert(bytes.end(), after_header.begin(), after_header.end());
  return bytes;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One compressed line of 80 cells: a cell run of 64 and a literal run of `literal`.
Bytes Line80(int literal) {
  // FFh is a run of 64 equal cells in 3 bytes; the next header, literal - 1, keeps its top two
  // bits clear while `literal` is 1 to 64. With 16 the line has 64 + 16 = 80 cells; with 17 it has
  // 81 and crosses the line's end.
  Bytes line = {0xFF, 'A', 7, static_cast<uint8_t>(literal - 1)};
  for (int i = 0; i < literal; ++i) line.insert(line.end(), {'b', 7});
  return line;
}

struct NamedFile {
  std::string name;
  Bytes bytes;
};

// Good and damaged pictures, one for each rule and message.
std::vector<NamedFile> RuleFiles() {
  const Bytes palette_font = Join(OwnPalette(), OwnFont(8, 512));
  Bytes bad_palette(48, 10);
  bad_palette[3 * 3 + 1] = 64;
  // Several sizes sit one byte short of what is needed: 10 of 11 header bytes, 47 of 48 palette
  // bytes, 4095 of 16 x 256 = 4096 font bytes, 11 of 3 x 2 x 2 = 12 image bytes. In reserved.xb,
  // 24h is the compression flag plus bit 20h, which the viewer reports as reserved, and C0h starts
  // a run of one cell.
  return {
      {"empty.xb", Picture(0, 0, 16, 0)},
      {"short_header.xb", Bytes(10, 'X')},
      {"not_xbin.xb", Join({'X', 'B', 'I', 'M', 26}, Bytes(6, 0))},
      {"height_zero.xb", Picture(80, 0, 16, 0)},
      {"default_font_8.xb", Picture(1, 1, 8, 0)},
      {"default_font_512.xb", Picture(1, 1, 16, Chars512Flag)},
      {"fontsize_33.xb", Picture(1, 1, 33, FontFlag)},
      {"palette_64.xb", Picture(0, 0, 16, PaletteFlag, bad_palette)},
      {"short_palette.xb", Picture(0, 0, 16, PaletteFlag, Bytes(47, 1))},
      {"short_font.xb", Picture(0, 0, 16, FontFlag, Bytes(4095, 1))},
      {"out_of_data.xb", Picture(80, 2, 16, CompressFlag, Line80(16))},
      {"across_line.xb", Picture(80, 2, 16, CompressFlag, Join(Line80(17), Line80(16)))},
      {"uncompressed_short.xb", Picture(3, 2, 16, 0, Bytes(11, 7))},
      {"reserved.xb", Picture(1, 1, 16, 0x24, {0xC0, 'Z', 0x1E})},
      {"compressed.xb", Picture(80, 1, 16, CompressFlag | NonBlinkFlag, Line80(16))},
      {"everything.xb",
       Picture(2, 1, 8, PaletteFlag | FontFlag | CompressFlag | NonBlinkFlag | Chars512Flag,
               Join(palette_font, {0xC1, 'Q', 0x0F}))},
      {"uncompressed_sauce.xb",
       Picture(2, 1, 16, 0, Join({'a', 7, 'b', 7}, SauceTrailerBytes({})))},
  };
}

// What the plain viewer says of a file: "ok", or its fatal message.
std::string PlainVerdict(const TempDir& dir, const std::string& name) {
  const RunResult run = RunVistrel(dir, {name});
  if (run.exit_code == 0) return "ok";
  const auto lines = SplitLines(run.out);
  // A refusal prints this line, one more line, and then the message, so abort[2] needs three lines
  // from here on. If the line is absent, `abort` is the end, the distance is 0, and the result is
  // an "exit" text that shows up as a mismatch.
  const auto abort = std::find(lines.begin(), lines.end(), "Vistrel V1.00.  Execution aborted.");
  if (run.exit_code != 1 || lines.end() - abort < 3) return "exit " + std::to_string(run.exit_code);
  return abort[2];
}

RunResult RunCheck(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--check"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.cwd = dir.path;
  return RunProgram(argv, options);
}

// Each line against the plain viewer's verdict on the same file.
void ExpectVerdictsOfThePlainViewer(const TempDir& dir, const std::vector<std::string>& names) {
  // One check run covers all the names, while PlainVerdict starts the viewer again for each; the
  // two must agree line by line and in order.
  const RunResult run = RunCheck(dir, names);
  const auto lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), names.size()) << run.out;
  bool any_failed = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string verdict = PlainVerdict(dir, names[i]);
    SCOPED_TRACE(names[i] + ": the viewer says " + verdict);
    if (verdict == "ok") {
      EXPECT_EQ(lines[i].rfind(names[i] + ": ok ", 0), 0u) << lines[i];
    } else {
      EXPECT_EQ(lines[i], names[i] + ": " + verdict);
      any_failed = true;
    }
  }
  EXPECT_EQ(run.exit_code, any_failed ? 1 : 0);
  EXPECT_EQ(run.err, "");
}

TEST(ViewerCheck, EveryFileGetsThePlainViewersVerdict) {
  TempDir dir;
  std::vector<std::string> names;
  for (const NamedFile& file : RuleFiles()) {
    WriteWholeFile(dir.File(file.name), file.bytes);
    names.push_back(file.name);
  }
  // Three names with no readable picture behind them: a folder, a file that is not written, and
  // one with an over-long name. The plain viewer's own refusal of each is the expected text.
  std::filesystem::create_directory(dir.File("folder.xb"));
  for (const std::string& name :
       {std::string("missing.xb"), std::string("folder.xb"), NameOfLength("long", 256) + ".xb"}) {
    names.push_back(name);
  }
  ExpectVerdictsOfThePlainViewer(dir, names);
}

TEST(ViewerCheck, OkLinesGiveSizeAndFlags) {
  TempDir dir;
  for (const NamedFile& file : RuleFiles()) WriteWholeFile(dir.File(file.name), file.bytes);
  const RunResult run =
      RunCheck(dir, {"empty.xb", "reserved.xb", "compressed.xb", "everything.xb"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, JoinLines({"empty.xb: ok 0x0 -", "reserved.xb: ok 1x1 compress,reserved",
                                "compressed.xb: ok 80x1 compress,nonblink",
                                "everything.xb: ok 2x1 palette,font,compress,nonblink,512"}));
}

// Control bytes show as their code page 437 glyphs: 0Ah a ring, 1Bh an arrow, 0Dh a note.
TEST(ViewerCheck, NamesWithControlBytesStayOnOneLine) {
  TempDir dir;
  const std::string name = "two\nlines\x1b.xb";
  WriteWholeFile(dir.File(name), Picture(0, 0, 16, 0));
  // The second file does not exist, so its name is printed twice, as the line's prefix and inside
  // the message, and the CR must be shown as a glyph in both places.
  const RunResult run = RunCheck(dir, {name, "gone\r.xb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, JoinLines({"two\u25d9lines\u2190.xb: ok 0x0 -",
                                "gone\u266a.xb: Error opening XBIN file gone\u266a.xb"}));
}

TEST(ViewerCheck, UsageErrors) {
  // Each text is the start of standard error, not all of it, so the rest of the usage help can
  // change freely. t.xb is not created: the arguments alone must bring the refusal, with nothing
  // on standard output.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--check"}, "--check needs at least one FILE\nUsage: vistrel"},
      {{"--check", "--json"}, "--check needs at least one FILE\nUsage: vistrel"},
      {{"--json", "t.xb"}, "--json goes with --check\nUsage: vistrel"},
      {{"--sauce", "--check", "t.xb"}, "--sauce does not go with --check\nUsage: vistrel"},
      {{"--check=yes", "t.xb"}, "--check takes no value\n"}};
  for (const auto& [arguments, message] : cases) {
    std::vector<std::string> argv = {XB_VISTREL_BIN};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const RunResult run = RunProgram(argv);
    EXPECT_EQ(run.exit_code, 1) << message;
    EXPECT_EQ(run.out, "") << message;
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
  }
}

// A reader that goes away does not stop the run: every file is still checked.
TEST(ViewerCheck, ExitCodeKeptWhenTheReaderGoesAway) {
  TempDir dir;
  WriteWholeFile(dir.File("good.xb"), Picture(0, 0, 16, 0));
  std::vector<std::string> argv = {XB_VISTREL_BIN, "--check"};
  // The missing file comes last, after 3000 good ones, so exit code 1 is reached only if the run
  // goes on to the end after its output is closed.
  for (int i = 0; i < 3000; ++i) argv.push_back("good.xb");
  argv.push_back("missing.xb");
  RunOptions options;
  options.cwd = dir.path;
  options.stdout_read_limit = 10;
  const RunResult run = RunProgram(argv, options);
  // Writing to a closed pipe raises SIGPIPE, whose default action ends the process; 0 shows that
  // the viewer did not die of it.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 1);
}

TEST(ViewerCheckCorpus, EveryFileAsThePlainViewerSaysAndAsListed) {
  XB_SKIP_WITHOUT_CORPUS();
  TempDir dir;
  std::vector<std::string> names;
  for (const char* folder : {"xb", "odd"}) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/" + folder)) {
      names.push_back(entry.path().string());
    }
  }
  std::sort(names.begin(), names.end());
  ExpectVerdictsOfThePlainViewer(dir, names);

  // The listing's header fields, for the XBIN files.
  std::map<std::string, std::string> listed;
  for (auto& [path, row] : CorpusListing()) {
    if (row["kind"] != "XBIN") continue;
    const int flags = std::stoi(row["flags_hex"], nullptr, 16);
    std::string names_of_flags;
    const std::pair<int, const char*> known[] = {{PaletteFlag, "palette"},
                                                 {FontFlag, "font"},
                                                 {CompressFlag, "compress"},
                                                 {NonBlinkFlag, "nonblink"},
                                                 {Chars512Flag, "512"}};
    for (const auto& [mask, name] : known) {
      if (flags & mask) names_of_flags += (names_of_flags.empty() ? "" : ",") + std::string(name);
    }
    // The key is spelled just as directory_iterator spells the paths in `names`, since the lookup
    // below compares plain strings.
    listed[CorpusDir() + "/" + path] = "ok " + row["width"] + "x" + row["height"] + " " +
                                       (names_of_flags.empty() ? "-" : names_of_flags);
  }
  const RunResult run = RunCheck(dir, names);
  const auto lines = SplitLines(run.out);
  ASSERT_EQ(lines.size(), names.size());
  int xbins = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto found = listed.find(names[i]);
    if (found == listed.end()) continue;
    ++xbins;
    EXPECT_EQ(lines[i], names[i] + ": " + found->second);
  }
  // Without this the loop could pass with nothing compared, for example if the listed paths
  // stopped matching.
  EXPECT_GT(xbins, 0);
}

std::vector<Json> JsonLines(const std::string& out) {
  std::vector<Json> values;
  for (const std::string& line : SplitLines(out)) {
    Json value;
    // Not an ASSERT, which GoogleTest allows only in functions returning void. A line that fails
    // to parse still takes its place in `values`, so indexes keep matching the files.
    EXPECT_TRUE(ParseJson(line, value)) << line;
    values.push_back(value);
  }
  return values;
}

std::vector<std::string> Texts(const Json& array) {
  std::vector<std::string> texts;
  for (const Json& item : array.items) texts.push_back(item.text);
  return texts;
}

TEST(ViewerCheckJson, LinesParseAndCarryTheFields) {
  TempDir dir;
  TestSauce sauce;
  // The length 18 counts the final NUL, which a plain literal would lose. The expected title stops
  // before that NUL, while ESC, CR and LF come back as glyphs.
  sauce.title = std::string("Caf\x82 \"q\" \\ \x1b[0m\r\n\0", 18);
  sauce.author = "Someone";
  sauce.group = "Group";
  sauce.date = "19960807";
  // Types 1 and 1 read as Character and ANSi although the picture is an XBIN: the record is
  // reported as it stands, not corrected to fit the file.
  sauce.data_type = 1;
  sauce.file_type = 1;
  sauce.tinfo[0] = 80;
  sauce.tinfo[1] = 25;
  sauce.tinfo[2] = 3;
  // 13h is 10011 in binary: bit 0 is ice colors, bits 1-2 hold 01 for 8-dot letter spacing, and
  // bits 3-4 hold 10 for square pixels.
  sauce.flags = 0x13;
  sauce.font = "IBM VGA50 850";
  sauce.comments = {"first", "\x07second\xDB"};
  WriteWholeFile(dir.File("art.xb"),
                 Picture(2, 1, 16, NonBlinkFlag, Join({'a', 7, 'b', 7}, SauceTrailerBytes(sauce))));
  WriteWholeFile(dir.File("plain.xb"), Picture(0, 0, 16, 0));
  // Two lines are announced and one is stored, so the picture is refused while its trailer still
  // has a record to report.
  WriteWholeFile(dir.File("bad.xb"),
                 Join(Picture(80, 2, 16, CompressFlag, Line80(16)), SauceTrailerBytes({})));
  // Quote, backslash and these control bytes are all valid UTF-8, so JSON escapes can carry the
  // name exactly and no file_bytes is expected.
  const std::string odd = "we\"ird\\name\n\x01.xb";
  WriteWholeFile(dir.File(odd), Picture(0, 0, 16, 0));
  const std::string latin1 = "caf\xe9.xb";  // not UTF-8
  WriteWholeFile(dir.File(latin1), Picture(0, 0, 16, 0));
  const std::string utf8 = "caf\xc3\xa9.xb";

  // bad.xb, missing.xb and the unwritten `utf8` name each fail, which gives exit code 1, yet all
  // seven names get a line.
  const RunResult run =
      RunCheck(dir, {"--json", "art.xb", "plain.xb", "bad.xb", "missing.xb", odd, latin1, utf8});
  EXPECT_EQ(run.exit_code, 1);
  const auto values = JsonLines(run.out);
  ASSERT_EQ(values.size(), 7u);

  const Json& art = values[0];
  EXPECT_EQ(art["file"].text, "art.xb");
  EXPECT_FALSE(art.Has("file_bytes"));
  EXPECT_TRUE(art["ok"].boolean);
  EXPECT_FALSE(art.Has("error"));
  EXPECT_EQ(art["width"].number, 2);
  EXPECT_EQ(art["height"].number, 1);
  EXPECT_EQ(art["fontsize"].number, 16);
  EXPECT_EQ(Texts(art["flags"]), (std::vector<std::string>{"nonblink"}));
  const Json& record = art["sauce"];
  ASSERT_EQ(record.kind, Json::Object);
  // Code page 437 glyphs for every byte, the controls too.
  EXPECT_EQ(record["title"].text, "Caf\u00e9 \"q\" \\ \u2190[0m\u266a\u25d9");
  EXPECT_EQ(record["author"].text, "Someone");
  EXPECT_EQ(record["group"].text, "Group");
  EXPECT_EQ(record["date"].text, "1996-08-07");
  EXPECT_EQ(record["data_type"].text, "Character");
  EXPECT_EQ(record["file_type"].text, "ANSi");
  ASSERT_EQ(record["tinfo"].items.size(), 4u);
  EXPECT_EQ(record["tinfo"].items[0].number, 80);
  EXPECT_EQ(record["tinfo"].items[1].number, 25);
  EXPECT_EQ(record["tinfo"].items[2].number, 3);
  EXPECT_EQ(record["tinfo"].items[3].number, 0);
  EXPECT_TRUE(record["flags"]["ice"].boolean);
  EXPECT_EQ(record["flags"]["ice"].kind, Json::Bool);
  EXPECT_EQ(record["flags"]["letter_spacing"].text, "8-dot");
  EXPECT_EQ(record["flags"]["aspect"].text, "square");
  EXPECT_EQ(record["font"].text, "IBM VGA50 850");
  EXPECT_EQ(Texts(record["comments"]), (std::vector<std::string>{"first", "\u2022second\u2588"}));

  EXPECT_TRUE(values[1]["ok"].boolean);
  EXPECT_EQ(values[1]["sauce"].kind, Json::Null);
  EXPECT_TRUE(values[1]["flags"].items.empty());
  // A null would have no items either, so the kind is what shows that a picture without flags
  // still gets an array, an empty one.
  EXPECT_EQ(values[1]["flags"].kind, Json::Array);

  EXPECT_EQ(values[2]["ok"].kind, Json::Bool);
  EXPECT_FALSE(values[2]["ok"].boolean);
  EXPECT_EQ(values[2]["error"].text, "Invalid XBIN.  Out of data.");
  EXPECT_FALSE(values[2].Has("width"));
  EXPECT_EQ(values[2]["sauce"]["data_type"].text, "XBin");  // a refused picture's record too

  EXPECT_EQ(values[3]["error"].text, "Error opening XBIN file missing.xb");
  EXPECT_EQ(values[3]["sauce"].kind, Json::Null);

  EXPECT_EQ(values[4]["file"].text, odd);
  EXPECT_FALSE(values[4].Has("file_bytes"));

  EXPECT_EQ(values[5]["file"].text, "caf\u0398.xb");  // E9h as its glyph
  // The name shown with a glyph does not give the file's real bytes, so they follow in hex: 63 61
  // 66 is caf, E9 the byte that is not UTF-8, and 2E 78 62 is .xb.
  EXPECT_EQ(values[5]["file_bytes"].text, "636166e92e7862");
  EXPECT_TRUE(values[5]["ok"].boolean);

  EXPECT_EQ(values[6]["file"].text, utf8);
  EXPECT_EQ(values[6]["error"].text, "Error opening XBIN file " + utf8);
}

// Runs side by side appending to one file, as xargs -P does: each writes whole lines,
// so no line is split by another run's.
TEST(ViewerCheckJson, RunsSideBySideNeverSplitLines) {
  TempDir dir;
  TestSauce sauce;
  // Each B1h byte becomes a glyph of three UTF-8 bytes, so a line holds at least 9 x 64 x 3 = 1728
  // bytes of comments, and 300 such lines make over 500,000 bytes for each run.
  sauce.comments = std::vector<std::string>(9, std::string(64, '\xB1'));  // long lines
  WriteWholeFile(dir.File("art.xb"),
                 Picture(2, 1, 16, 0, Join({'a', 7, 'b', 7}, SauceTrailerBytes(sauce))));
  std::string files;
  for (int i = 0; i < 300; ++i) files += " art.xb";
  // The >> opens `out` for appending, so each write lands at the current end of the file; with >
  // the runs would overwrite one another.
  const std::string run_one = std::string(XB_VISTREL_BIN) + " --check --json" + files + " >> out";
  std::string script;
  for (int i = 0; i < 8; ++i) script += run_one + " & ";
  // wait keeps the shell from exiting before the eight background runs finish. Its status does not
  // tell theirs, so the count of 8 x 300 = 2400 lines below is what shows that no output was lost.
  script += "wait";
  RunOptions options;
  options.cwd = dir.path;
  ASSERT_EQ(RunProgram({"/bin/sh", "-c", script}, options).exit_code, 0);
  const std::vector<uint8_t> out = ReadWholeFile(dir.File("out"));
  const auto values = JsonLines(std::string(out.begin(), out.end()));
  EXPECT_EQ(values.size(), 8u * 300);
  for (const Json& value : values) EXPECT_EQ(value["sauce"]["comments"].items.size(), 9u);
}

TEST(ViewerCheckJsonCorpus, EveryLineParsesWithItsListedRecord) {
  XB_SKIP_WITHOUT_CORPUS();
  TempDir dir;
  std::vector<std::string> names;
  for (const char* folder : {"xb", "odd", "ans", "bin"}) {
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/" + folder)) {
      names.push_back(entry.path().string());
    }
  }
  const RunResult run = RunCheck(dir, [&] {
    std::vector<std::string> arguments = {"--json"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return arguments;
  }());
  EXPECT_EQ(run.exit_code, 1);  // the text art is no XBIN
  const auto values = JsonLines(run.out);
  ASSERT_EQ(values.size(), names.size());
  int with_record = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(values[i]["file"].text, names[i]);
    // Everything under xb must be accepted; in the other folders, only a path whose first ".xb" is
    // its last three characters.
    EXPECT_EQ(values[i]["ok"].boolean, names[i].find("/xb/") != std::string::npos ||
                                           names[i].find(".xb") == names[i].size() - 3);
    if (values[i]["sauce"].kind == Json::Object) ++with_record;
  }
  // Guards against records quietly going missing, since a null sauce passes the loop.
  EXPECT_GT(with_record, 40);
}

}  // namespace
