// The services seen from outside a process: standard output bytes, exit codes, signals.
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The list is taken by value, so putting the probe in front leaves the table rows below as written
// for the messages printed after a run.
RunResult Probe(std::vector<std::string> arguments, const RunOptions& options = {}) {
  arguments.insert(arguments.begin(), XB_RUNTIME_PROBE);
  return RunProgram(arguments, options);
}

TEST(Console, FormatsAndWritesCodePage437AsUtf8) {
  RunResult run = Probe({"console"});
  EXPECT_EQ(run.exit_code, 0);
  // 4294967296 is 2 to the 32nd, so a number cut to 32 bits would show as 0. The 79 blanks between
  // two carriage returns wipe the counter and stop one short of an 80-column line.
  const std::string expected =
      "[   ab|toolong|0|-42|4294967296]\n"
      "\u2500\u2500\u2502\u263A \u2302\n"
      "12/50\r13/50\r" +
      std::string(79, ' ') +
      "\r\n"
      "end\n";
  EXPECT_EQ(run.out, expected);
}

TEST(Console, ScreenSinkGetsRawBytesWhileStandardOutputIsOff) {
  RunResult run = Probe({"screen-sink"});
  EXPECT_EQ(run.exit_code, 0);
  // The sink gets code page byte 196 itself and a line end as 13 10, where standard output gets
  // UTF-8 and a single newline.
  EXPECT_EQ(run.out, "65 196 13 10 \n");
}

TEST(Console, BannerIsTitleCreditPublicDomainAndEmptyLine) {
  RunResult run = Probe({"banner"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "PROBE Converter V1.00.\n"
            "Written for the XBIN toolset.\n"
            "This program and its source are in the public domain.\n"
            "\n");
}

TEST(Runtime, FatalErrorWritesTheAbortBlockAndExitsWithTheProgramsCode) {
  RunResult run = Probe({"fatal"});
  EXPECT_EQ(run.exit_code, 2);
  // The newline after the counter's carriage return keeps "12/50" on a line of its own; without it
  // the abort text would be written over it.
  EXPECT_EQ(run.out,
            "12/50\r\n"
            "PROBE V1.00.  Execution aborted.\n"
            "\n"
            "Error opening file ART00.BIN\n"
            "\n");
}

TEST(Runtime, ExitRunsHooksNewestFirstAndFlushesTheConsole) {
  RunResult run = Probe({"hooks"});
  EXPECT_EQ(run.exit_code, 7);
  // This text has no line end, so it shows that leaving the program flushes what is pending. The
  // hooks write to standard error, which lets their order be checked apart from it.
  EXPECT_EQ(run.out, "buffered");
  EXPECT_EQ(run.err, "hook2 hook1 ");
}

TEST(Runtime, BreakIsActedOnAtTheNextConsoleWrite) {
  RunResult run = Probe({"break"});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out, "before^C\n");
  EXPECT_EQ(run.err, "hook1 ");
}

TEST(Runtime, SigintRaisesBreakInsteadOfKilling) {
  RunResult run = Probe({"sigint"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out, "before^C\n");
}

TEST(DosFiles, ReadFailureStopsWithRuntimeError100) {
  TempDir dir;
  // On Linux a directory can be opened for reading, but reading it fails, even for root. The
  // address in the message may vary, hence the pattern.
  RunResult run = Probe({"read-directory", dir.path});
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_THAT(run.out, MatchesRegex("Runtime error 100 at [0-9A-F]+\n"));
}

TEST(DosFiles, SizeOfTwoGibibytesOrMoreStopsNamingTheFileAndTheLimit) {
  TempDir dir;
  // The first size is the largest accepted, the second one byte more. 5 << 32 has only zeros in
  // its low 32 bits, so a size cut to 32 bits would pass for an empty file.
  const struct {
    int64_t size;
    int exit_code;
    const char* out_pattern;
  } cases[] = {
      {int64_t{INT32_MAX}, 0, "2147483647\n"},
      {int64_t{1} << 31, 1, ".*File larger than 2147483647 bytes \\(2 GiB\\): .*sparse.bin\n\n"},
      {int64_t{5} << 32, 1, ".*File larger than 2147483647 bytes \\(2 GiB\\): .*sparse.bin\n\n"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("sparse.bin");
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, so even the 20 GiB case needs hardly any disk space
    // where sparse files are supported.
    ASSERT_EQ(ftruncate(fd, c.size), 0);
    close(fd);
    RunResult run = Probe({"size", path});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.size;
    EXPECT_THAT(run.out, MatchesRegex(c.out_pattern)) << c.size;
  }
}

TEST(DosFiles, FullDeviceIsAShortWrite) {
  RunResult run = Probe({"write-at", "/dev/full", "0", "4096"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "0\n");
}

TEST(DosFiles, FileSizeLimitIsAShortWriteNotASignal) {
  TempDir dir;
  RunOptions options;
  options.file_size_limit = 1000;
  RunResult run = Probe({"write-at", dir.File("out.xb"), "0", "5000"}, options);
  // Writing beyond a process's file size limit can raise SIGXFSZ, which kills by default; the run
  // must instead report the 1000 of 5000 bytes that fitted.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "1000\n");
  EXPECT_EQ(ReadWholeFile(dir.File("out.xb")).size(), 1000u);
}

TEST(DosFiles, TransfersStopAtTheSignedThirtyTwoBitPosition) {
  TempDir dir;
  const std::string path = dir.File("small.bin");
  WriteWholeFile(path, {1, 2, 3});
  // Reading far past the end is a short count; a write that would make the file
  // 2 GiB or longer stops the program.
  RunResult read = Probe({"read-at", path, "2147483600", "4096"});
  EXPECT_EQ(read.exit_code, 0);
  EXPECT_EQ(read.out, "0\n");
  // One byte at 2147483646 makes the file 2147483647 bytes long, the largest size allowed. Two
  // bytes from there would make it 2147483648, which is an error rather than a short count.
  RunResult last_byte = Probe({"write-at", path, "2147483646", "1"});
  EXPECT_EQ(last_byte.exit_code, 0);
  EXPECT_EQ(last_byte.out, "1\n");
  RunResult too_far = Probe({"write-at", path, "2147483646", "2"});
  EXPECT_EQ(too_far.exit_code, 101);
  EXPECT_THAT(too_far.out, MatchesRegex("Runtime error 101 at [0-9A-F]+\n"));
}

TEST(Memory, GetMemBeyondTheHeapStopsWithRuntimeError203) {
  RunResult fits = Probe({"--heap=1000", "getmem", "1000"});
  EXPECT_EQ(fits.exit_code, 0);
  EXPECT_EQ(fits.out, "allocated\n");
  RunResult too_big = Probe({"--heap=1000", "getmem", "1001"});
  EXPECT_EQ(too_big.exit_code, 203);
  EXPECT_THAT(too_big.out, MatchesRegex("Runtime error 203 at [0-9A-F]+\n"));
}

TEST(CommandLine, OptionsAnywhereBeforeTheEndOfOptionsAndOnlyTheRestAreArguments) {
  // The mode itself counts as the first argument. "keys=-" stands for no --keys option, "keys="
  // for an empty list. The first "--" is dropped and ends the options: in the sixth row
  // --heap=5000 takes effect, while --heap=1 and -x after the "--" become arguments, as does the
  // lone "-". A heap of 99999999999 is lowered to 2147483647.
  const struct {
    std::vector<std::string> arguments;
    const char* out;
  } cases[] = {
      {{"params"}, "1 [params]\ndisplay=0 keys=- snapshot= scale=0 free=1073741824\n"},
      {{"--display=none", "--keys=esc,x", "--snapshot=/tmp/s", "--heap=5000", "--scale=16",
        "params", "a", "b"},
       "3 [params] [a] [b]\ndisplay=3 keys=esc,x snapshot=/tmp/s scale=16 free=5000\n"},
      {{"--display=window", "--keys=", "params"},
       "1 [params]\ndisplay=1 keys= snapshot= scale=0 free=1073741824\n"},
      {{"--heap=1000", "--", "params", "--scale=99"},
       "2 [params] [--scale=99]\ndisplay=0 keys=- snapshot= scale=0 free=1000\n"},
      {{"--display=terminal", "params", "--scale=3"},
       "1 [params]\ndisplay=2 keys=- snapshot= scale=3 free=1073741824\n"},
      {{"params", "a", "--heap=5000", "-", "--", "--heap=1", "-x"},
       "5 [params] [a] [-] [--heap=1] [-x]\ndisplay=0 keys=- snapshot= scale=0 free=5000\n"},
      {{"--heap=99999999999", "params"},
       "1 [params]\ndisplay=0 keys=- snapshot= scale=0 free=2147483647\n"},
  };
  for (const auto& c : cases) {
    RunResult run = Probe(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << c.arguments.front();
    EXPECT_EQ(run.out, c.out) << c.arguments.front();
  }
}

TEST(CommandLine, UnknownOptionOrBadValueListsTheOptionsAndExits1) {
  // The scale runs from 1 to 16, so 0 and 17 are its nearest bad values. The twenty-digit heap
  // exceeds 64 bits and is refused, unlike the eleven-digit one above, which is lowered to the
  // limit.
  const char* rejected[] = {
      "--bogus",     "--display=tv",
      "--display",   "--heap=0",
      "--heap=-5",   "--heap=12k",
      "--heap=",     "--heap",
      "--scale=0",   "--scale=17",
      "--scale=x",   "--help=1",
      "--snapshot=", "--heap=99999999999999999999",
      "--version=2", "-x",
      "---heap=5",   "--=5",
  };
  for (const char* option : rejected) {
    RunResult run = Probe({option, "params"});
    EXPECT_EQ(run.exit_code, 1) << option;
    // Had the option been let through, the `params` mode would have printed its line here.
    EXPECT_EQ(run.out, "") << option;
    EXPECT_THAT(run.err, HasSubstr("--display=auto|window|terminal|none")) << option;
    EXPECT_THAT(run.err, HasSubstr("--heap=BYTES")) << option;
  }
}

TEST(CommandLine, HelpPrintsTheUsageAndOptionsAndExits0) {
  RunResult run = Probe({"--help", "params"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, HasSubstr("Usage: runtime_probe MODE [ARGS...]\n"));
  EXPECT_THAT(run.out, HasSubstr("--scale=N"));
  EXPECT_THAT(run.out, HasSubstr("--keys=LIST"));
  EXPECT_THAT(run.out, Not(HasSubstr("1 [params]")));
}

TEST(CommandLine, VersionPrintsTheProgramNameAndVersionAndExits0) {
  RunResult run = Probe({"--version", "params"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "runtime_probe " XB_VERSION "\n");
}

}  // namespace
