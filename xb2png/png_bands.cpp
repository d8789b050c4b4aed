// Bands of picture lines rendered and deflated by worker threads, each band on its own
// (no history from the band before) and ended on a byte boundary with a sync flush, so
// that the bands joined in order are one deflate stream; its adler32 is combined from
// the bands'. The main thread reads the lines into the bands and writes them in order,
// and a ring of bands bounds the memory whatever the picture's height.
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "common/runtime.h"
#include "xb2png/picture_input.h"
#include "xb2png/png_image.h"
#include "xb2png/png_start.h"
#include "xb2png/xb2png_state.h"

namespace {

// Bytes of rows a band aims at: enough that the flush between bands costs nothing.
constexpr int64_t BandBytes = int64_t{1} << 19;
constexpr size_t DeflateChunk = size_t{1} << 16;

struct Band {
  uint32_t line_count = 0;
  bool last = false;
  bool done = false;
  std::vector<uint8_t> cells;     // line_count lines
  std::vector<uint8_t> deflated;  // room, of which deflated_size bytes are used
  size_t deflated_size = 0;
  uLong adler = 0;  // of the rows with their filter bytes
  int64_t raw_bytes = 0;
};

struct BandWork {
  const PngJob* job = nullptr;
  std::vector<Band> ring;
  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable band_done;
  std::deque<size_t> queue;  // ring slots to render
  bool stop = false;
  bool deflate_failed = false;
};

// Feeds `count` bytes (none for a flush alone) into the band's deflated bytes.
bool Deflate(z_stream& z, const uint8_t* data, size_t count, int flush, Band& band) {
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(count);
  for (;;) {
    if (band.deflated.size() - band.deflated_size < DeflateChunk) {
      band.deflated.resize(std::max(2 * band.deflated.size(), band.deflated_size + DeflateChunk));
    }
    const size_t room = band.deflated.size() - band.deflated_size;
    z.next_out = band.deflated.data() + band.deflated_size;
    z.avail_out = static_cast<uInt>(room);
    const int result = deflate(&z, flush);
    band.deflated_size += room - z.avail_out;
    if (result == Z_STREAM_ERROR) return false;
    if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0 && z.avail_in == 0) {
      return true;
    }
  }
}

bool RenderBand(const PictureRows& rows, z_stream& z, Band& band, uint8_t* dots, uint8_t* row) {
  if (deflateReset(&z) != Z_OK) return false;
  band.deflated_size = 0;
  band.adler = adler32(0, nullptr, 0);
  band.raw_bytes = 0;
  row[0] = 0;  // filter type none
  const size_t row_length = rows.row_bytes + 1;
  const size_t line_bytes = 2 * static_cast<size_t>(rows.columns);
  for (uint32_t line = 0; line < band.line_count; ++line) {
    const uint8_t* cells = band.cells.data() + line * line_bytes;
    for (int y = 0; y < rows.style.char_height; ++y) {
      // A Ctrl-Break cuts the band short; the writer sees it as well and writes no more.
      if (BreakRequested()) return true;
      RenderPictureRow(rows, cells, y, dots, row + 1);
      for (int k = 0; k < rows.scale; ++k) {
        band.adler = adler32_z(band.adler, row, row_length);
        band.raw_bytes += static_cast<int64_t>(row_length);
        if (!Deflate(z, row, row_length, Z_NO_FLUSH, band)) return false;
      }
    }
  }
  return Deflate(z, nullptr, 0, band.last ? Z_FINISH : Z_SYNC_FLUSH, band);
}

void Worker(BandWork& work) {
  const PictureRows& rows = work.job->rows;
  z_stream z{};
  const bool started =
      deflateInit2(&z, PngDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  std::vector<uint8_t> dots(rows.dot_bytes);
  std::vector<uint8_t> row(rows.row_bytes + 1);
  for (;;) {
    size_t slot = 0;
    {
      std::unique_lock lock(work.mutex);
      work.work_ready.wait(lock, [&] { return work.stop || !work.queue.empty(); });
      if (work.stop) break;
      slot = work.queue.front();
      work.queue.pop_front();
    }
    const bool ok = started && RenderBand(rows, z, work.ring[slot], dots.data(), row.data());
    {
      std::lock_guard lock(work.mutex);
      if (!ok) work.deflate_failed = true;
      work.ring[slot].done = true;
    }
    work.band_done.notify_all();
  }
  if (started) deflateEnd(&z);
}

bool WriteChunk(LibPng& lib, const char* name, const uint8_t* data, size_t count) {
  if (setjmp(png_jmpbuf(lib.png))) return false;
  png_write_chunk(lib.png, reinterpret_cast<png_const_bytep>(name), data, count);
  return true;
}

void BigEndian32(uint32_t value, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

struct Bands {
  uint32_t lines_per_band;
  uint32_t count;
};

Bands PlanBands(const PngJob& job) {
  const int64_t line_bytes = int64_t{job.rows.style.char_height} * job.rows.scale *
                             static_cast<int64_t>(job.rows.row_bytes + 1);
  const int64_t lines = std::clamp<int64_t>(BandBytes / line_bytes, 1, job.line_count);
  const auto per_band = static_cast<uint32_t>(lines);
  return Bands{per_band, (job.line_count + per_band - 1) / per_band};
}

// Reads the lines of band `index` into its slot and queues it.
bool FillBand(BandWork& work, size_t slot, uint32_t index, const Bands& plan) {
  Band& band = work.ring[slot];
  const uint32_t first = index * plan.lines_per_band;
  band.line_count = std::min(plan.lines_per_band, work.job->line_count - first);
  band.last = index + 1 == plan.count;
  band.done = false;
  const size_t line_bytes = 2 * static_cast<size_t>(work.job->rows.columns);
  band.cells.resize(band.line_count * line_bytes);
  for (uint32_t line = 0; line < band.line_count; ++line) {
    if (!ReadPictureLine(band.cells.data() + line * line_bytes)) return false;
  }
  {
    std::lock_guard lock(work.mutex);
    work.queue.push_back(slot);
  }
  work.work_ready.notify_one();
  return true;
}

// Stopped: by a Ctrl-Break, acted on once the workers are gone.
enum class BandsOutcome { Done, Stopped, ReadFailed, DeflateFailed, PngFailed };

BandsOutcome RunBands(BandWork& work, const Bands& plan, LibPng& lib, PngOutput& out) {
  const size_t ring_size = work.ring.size();
  // The zlib header: deflate with a 32 KiB window, the fastest level.
  const uint8_t zlib_header[2] = {0x78, 0x01};
  if (!WriteChunk(lib, "IDAT", zlib_header, sizeof zlib_header)) return BandsOutcome::PngFailed;
  uLong adler = adler32(0, nullptr, 0);
  uint32_t filled = 0;
  for (uint32_t written = 0; written < plan.count && out.error == 0; ++written) {
    while (filled < plan.count && filled - written < ring_size) {
      if (!FillBand(work, filled % ring_size, filled, plan)) return BandsOutcome::ReadFailed;
      ++filled;
    }
    Band& band = work.ring[written % ring_size];
    {
      std::unique_lock lock(work.mutex);
      work.band_done.wait(lock, [&] { return band.done || BreakRequested(); });
      if (BreakRequested()) return BandsOutcome::Stopped;
      if (work.deflate_failed) return BandsOutcome::DeflateFailed;
    }
    if (!WriteChunk(lib, "IDAT", band.deflated.data(), band.deflated_size)) {
      return BandsOutcome::PngFailed;
    }
    adler = adler32_combine64(adler, band.adler, band.raw_bytes);
  }
  uint8_t trailer[4];
  BigEndian32(static_cast<uint32_t>(adler), trailer);
  if (!WriteChunk(lib, "IDAT", trailer, sizeof trailer)) return BandsOutcome::PngFailed;
  if (!WriteChunk(lib, "IEND", nullptr, 0)) return BandsOutcome::PngFailed;
  return BandsOutcome::Done;
}

}  // namespace

std::string WritePictureInBands(const PngJob& job, PngOutput& out) {
  LibPng lib;
  if (!StartPng(lib, job, out)) return "The PNG library refused the picture";
  BandWork work;
  work.job = &job;
  const Bands plan = PlanBands(job);
  // No more threads than bands; two bands a thread: one being rendered while the
  // other waits to be written.
  const auto threads = std::min<uint32_t>(static_cast<uint32_t>(job.jobs), plan.count);
  work.ring.resize(2 * static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (uint32_t i = 0; i < threads; ++i) workers.emplace_back(Worker, std::ref(work));
  const BandsOutcome outcome = RunBands(work, plan, lib, out);
  {
    std::lock_guard lock(work.mutex);
    work.stop = true;
  }
  work.work_ready.notify_all();
  for (std::thread& worker : workers) worker.join();
  // With the workers gone, a Ctrl-Break ends the run here.
  CheckBreak();
  switch (outcome) {
    case BandsOutcome::Done: return {};
    case BandsOutcome::ReadFailed: return "Error reading " + Xb2png.Picture.kind + " image data";
    case BandsOutcome::DeflateFailed: return "Error compressing the picture";
    case BandsOutcome::Stopped:
    case BandsOutcome::PngFailed: break;
  }
  return "The PNG library failed";
}
