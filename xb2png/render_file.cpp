#include "xb2png/render_file.h"

#include <thread>

#include "common/console.h"
#include "picture/vga_ops.h"
#include "xb2png/picture_input.h"
#include "xb2png/png_image.h"
#include "xb2png/xb2png_state.h"

namespace {

constexpr int64_t PngSideLimit = 0x7FFFFFFF;

// The lines to render, from the options; empty when they lie in the picture.
std::string ChooseLines(uint32_t& first, uint32_t& count) {
  const PictureSource& p = Xb2png.Picture;
  const Xb2pngOptions& options = Xb2png.Options;
  if (p.width == 0) return "An empty picture: nothing to render";
  first = 0;
  count = p.lines;
  if (!options.lines_given) return {};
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
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The problem may name the input or the output.
int Fail(const std::string& name, const std::string& problem, int code) {
  WriteName(name);
  WriteText(": ");
  WriteName(problem);
  WriteLineEnd();
  ClosePicture();
  return code;
}

}  // namespace

int RenderFile(const std::string& input, const std::string& output) {
  uint32_t first = 0;
  uint32_t count = 0;
  std::string problem = OpenPicture(input);
  if (problem.empty()) problem = ChooseLines(first, count);
  if (!problem.empty()) return Fail(input, problem, 1);

  // The adapter as the viewer's whole-picture screen leaves it.
  SetVideoMode(3);
  SetPictureMode(PictureLookWithOptions());
  const Xb2pngOptions& options = Xb2png.Options;
  PngJob job{
      ReadPictureRows(static_cast<int>(Xb2png.Picture.width), options.scale, !options.blink_hidden),
      first, count, 0, Threads()};
  job.height = int64_t{count} * job.rows.style.char_height * options.scale;
  if (job.rows.width > PngSideLimit || job.height > PngSideLimit) {
    return Fail(input, "Too large for a PNG image", 1);
  }

  PngOutput out;
  problem = OpenPngOutput(out, output, input);
  if (!problem.empty()) return Fail(input, problem, 2);
  if (!SeekPictureLine(first)) {
    problem = "Error reading " + Xb2png.Picture.kind + " image data";
  } else if (job.jobs == 1) {
    problem = WritePictureSequentially(job, out);
  } else {
    problem = WritePictureInBands(job, out);
  }
  const bool written = FinishPngOutput(out, problem.empty());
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
