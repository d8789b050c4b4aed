/*
 * Renders one picture into one PNG and reports the result. RenderFile opens the picture into
 * Xb2png.Picture, picks the lines, sets the video mode and plans the job before it starts the
 * output, so a picture refused on those grounds leaves no output behind. Once the output is open,
 * both success and failure pass through FinishPngOutput, which commits or abandons the file.
 */
#include "xb2png/render_file.h"

#include <new>
#include <thread>

#include "common/console.h"
#include "picture/vga_ops.h"
#include "xb2png/picture_input.h"
#include "xb2png/png_image.h"
#include "xb2png/xb2png_state.h"

namespace {

// PNG's limit for width and height, 2^31 - 1.
constexpr int64_t PngSideLimit = 0x7FFFFFFF;

// The lines to render, from the options; empty when they lie in the picture.
std::string ChooseLines(uint32_t& first, uint32_t& count) {
  const PictureSource& p = Xb2png.Picture;
  const Xb2pngOptions& options = Xb2png.Options;
  if (p.width == 0) return "An empty picture: nothing to render";
  first = 0;
  count = p.lines;
  if (!options.lines_given) return {};
  // Summed in 64 bits, as 4294967295 + 2 would wrap to 1 and pass. In a picture of 25 lines, 20:5
  // ends exactly at the last line and is accepted.
  if (int64_t{options.first_line} + options.line_count > p.lines) {
    return "Lines " + std::to_string(options.first_line) + ":" +
           std::to_string(options.line_count) + " lie outside the picture's " +
           std::to_string(p.lines) + " lines";
  }
  first = options.first_line;
  count = options.line_count;
  return {};
}

int Threads() {
  if (Xb2png.Options.jobs > 0) return Xb2png.Options.jobs;
  // hardware_concurrency may return 0 when the count is unknown; at least one thread is planned.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The problem may name the input or the output.
int Fail(const std::string& name, const std::string& problem, int code) {
  WriteName(name);
  WriteText(": ");
  WriteName(problem);
  WriteLineEnd();
  // Closing here lets RenderFile return Fail's result directly, whatever stage it had reached.
  ClosePicture();
  return code;
}

// The picture opened and checked; an allocation the system refuses (an ANSI picture's
// canvas) is said as the program's own message.
std::string OpenPictureInMemory(const std::string& input) {
  try {
    return OpenPicture(input);
  } catch (const std::bad_alloc&) {
    return SystemRefusedMemory;
  }
}

// The job's rows, the plan of its work within the memory budget.
std::string PlanJob(uint32_t first, uint32_t count, PngJob& job) {
  const Xb2pngOptions& options = Xb2png.Options;
  job.rows =
      ReadPictureRows(static_cast<int>(Xb2png.Picture.width), options.scale, !options.blink_hidden);
  job.first_line = first;
  job.line_count = count;
  job.fast = options.fast;
  // With 16-row characters at scale 2 a line is 32 pixel rows, so 25 lines make a height of 800.
  // The 64-bit products keep the limit check below from seeing a wrapped value.
  const int64_t line_rows = int64_t{job.rows.style.char_height} * options.scale;
  job.height = int64_t{count} * line_rows;
  // Checked before StartPng narrows both sides to 32 bits.
  if (job.rows.width > PngSideLimit || job.height > PngSideLimit)
    return "Too large for a PNG image";
  job.shape = PngShape{static_cast<int64_t>(job.rows.row_bytes), line_rows, count, job.rows.columns,
                       static_cast<int64_t>(job.rows.dot_bytes)};
  return PlanPng(job.shape, options.fast, Threads(), options.memory, PictureSourceBytes(),
                 job.plan);
}

}  // namespace

int RenderFile(const std::string& input, const std::string& output) {
  uint32_t first = 0;
  uint32_t count = 0;
  std::string problem = OpenPictureInMemory(input);
  if (problem.empty()) problem = ChooseLines(first, count);
  if (!problem.empty()) return Fail(input, problem, 1);

  // The adapter as the viewer's whole-picture screen leaves it.
  SetVideoMode(3);
  SetPictureMode(PictureLookWithOptions());
  PngJob job{};
  problem = PlanJob(first, count, job);
  if (!problem.empty()) return Fail(input, problem, 1);

  PngOutput out;
  try {
    problem = OpenPngOutput(out, output, input);
  } catch (const std::bad_alloc&) {
    return Fail(input, SystemRefusedMemory, 1);
  }
  if (!problem.empty()) return Fail(input, problem, 2);
  // A failed seek only sets the problem: the output is already open, and FinishPngOutput still has
  // to close it and drop the temporary file.
  if (!SeekPictureLine(first)) {
    problem = "Error reading " + Xb2png.Picture.kind + " image data";
  } else {
    problem = WritePicture(job, out);
  }
  const bool written = FinishPngOutput(out, problem.empty());
  // Tested before the problem, so a failed write gives exit code 2 even where WritePicture
  // returned a message too.
  if (!written) return Fail(input, PngOutputProblem(out), 2);
  if (!problem.empty()) return Fail(input, problem, 1);
  WriteName(input);
  WriteText(" -> ");
  if (output == "-") {
    WriteText("standard output");
  } else {
    WriteName(output);
  }
  WriteLine(" (" + std::to_string(job.rows.width) + " x " + std::to_string(job.height) + ")");
  for (const std::string& note : Xb2png.Picture.notes) {
    WriteName(input);
    WriteText(": ");
    WriteShown(note);
    WriteLineEnd();
  }
  ClosePicture();
  return 0;
}
