// Bands of pixel rows rendered and deflated each on its own (no history from the band
// before) and ended on a byte boundary with a sync flush, so that the bands joined in
// order are one deflate stream; its adler32 is combined from the bands'. A band the plan
// tries with both filters is deflated twice, and the smaller kept. The main thread reads
// the lines into the bands and writes them in order, one IDAT chunk a band; the workers,
// when the plan has any, deflate them, else the main thread does. A ring of bands bounds
// the memory whatever the picture's height, and every buffer is made before the first
// row, so that no thread allocates while it works.
#include <pthread.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/runtime.h"
#include "xb2png/picture_input.h"
#include "xb2png/png_image.h"
#include "xb2png/png_start.h"
#include "xb2png/xb2png_state.h"

namespace {

enum : uint8_t { FilterNone = 0, FilterUp = 2 };

// A band's rows deflated with one filter.
struct Deflated {
  std::unique_ptr<uint8_t[]> bytes;  // DeflatedBound of the rows, touched only as written
  size_t capacity = 0;
  size_t size = 0;
  uLong adler = 0;  // of the filtered rows with their filter bytes
  bool done = false;
  bool failed = false;
};

struct Band {
  BandSpan span;
  bool last = false;
  std::unique_ptr<uint8_t[]> cells;  // the span's lines
  Deflated ways[2];                  // unfiltered, and with the up filter when tried
};

struct BandWork;

// What one thread deflates with.
struct Deflater {
  BandWork* work = nullptr;
  z_stream z{};
  bool started = false;
  std::vector<uint8_t> dots;
  std::vector<uint8_t> rendered[2];  // this row's pixels and the row's above
  std::vector<uint8_t> out;          // the row as deflated: filter type, then bytes
};

struct Task {
  size_t slot;
  int way;
};

struct BandWork {
  const PngJob* job = nullptr;
  std::vector<Band> ring;
  std::vector<Deflater> deflaters;  // one a worker; the main thread's when there are none
  std::vector<uint8_t> line;        // the line read last
  int64_t lines_read = 0;
  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable band_done;
  std::deque<Task> queue;
  bool stop = false;
  std::vector<pthread_t> workers;
};

bool Deflate(z_stream& z, const uint8_t* data, size_t count, int flush, Deflated& out) {
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(count);
  z.next_out = out.bytes.get() + out.size;
  z.avail_out = static_cast<uInt>(out.capacity - out.size);
  const int result = deflate(&z, flush);
  out.size = out.capacity - z.avail_out;
  // The room is the bound of the rows: running out of it is a failure.
  if (flush == Z_FINISH) return result == Z_STREAM_END;
  return result != Z_STREAM_ERROR && z.avail_in == 0 && z.avail_out != 0;
}

// One way of one band. False when deflate fails; a Ctrl-Break cuts it short, which the
// main thread sees as well.
bool DeflateBand(const PngJob& job, Deflater& d, const Band& band, int way, Deflated& out) {
  if (deflateReset(&d.z) != Z_OK) return false;
  out.size = 0;
  out.adler = adler32(0, nullptr, 0);
  const PictureRows& rows = job.rows;
  const int64_t line_rows = job.shape.line_rows;
  const size_t row_bytes = rows.row_bytes;
  const size_t line_bytes = 2 * static_cast<size_t>(rows.columns);
  uint8_t* row = d.rendered[0].data();
  uint8_t* above = d.rendered[1].data();
  uint8_t* out_row = d.out.data();
  const int64_t end = band.span.first_row + band.span.rows;
  for (int64_t r = band.span.first_row; r < end; ++r) {
    if (BreakRequested()) return true;
    const int64_t in_line = r % line_rows;
    const bool first = r == band.span.first_row;
    // Scaled rows repeat the one rendered for their scan line.
    const bool repeated = !first && in_line % rows.scale != 0;
    if (!repeated) {
      std::swap(row, above);
      const size_t line = static_cast<size_t>(r / line_rows - band.span.first_line);
      RenderPictureRow(rows, band.cells.get() + line * line_bytes,
                       static_cast<int>(in_line / rows.scale), d.dots.data(), row);
    }
    // The band's first row has no row above it here: it goes unfiltered either way.
    if (way == 0 || first) {
      out_row[0] = FilterNone;
      std::memcpy(out_row + 1, row, row_bytes);
    } else if (repeated) {
      out_row[0] = FilterUp;
      std::memset(out_row + 1, 0, row_bytes);
    } else {
      out_row[0] = FilterUp;
      for (size_t i = 0; i < row_bytes; ++i) {
        out_row[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
      }
    }
    out.adler = adler32_z(out.adler, out_row, row_bytes + 1);
    if (!Deflate(d.z, out_row, row_bytes + 1, Z_NO_FLUSH, out)) return false;
  }
  return Deflate(d.z, nullptr, 0, band.last ? Z_FINISH : Z_SYNC_FLUSH, out);
}

void RunTask(BandWork& work, Deflater& deflater, const Task& task) {
  Band& band = work.ring[task.slot];
  Deflated& out = band.ways[task.way];
  const bool ok = DeflateBand(*work.job, deflater, band, task.way, out);
  std::lock_guard lock(work.mutex);
  out.failed = !ok;
  out.done = true;
}

void* Worker(void* argument) {
  Deflater& deflater = *static_cast<Deflater*>(argument);
  BandWork& work = *deflater.work;
  for (;;) {
    Task task{};
    {
      std::unique_lock lock(work.mutex);
      work.work_ready.wait(lock, [&] { return work.stop || !work.queue.empty(); });
      if (work.stop) return nullptr;
      task = work.queue.front();
      work.queue.pop_front();
    }
    RunTask(work, deflater, task);
    work.band_done.notify_all();
  }
}

// Every buffer of the plan, and the deflaters' streams. False when the system refuses.
bool MakeBuffers(BandWork& work) {
  const PngJob& job = *work.job;
  const PngPlan& plan = job.plan;
  const size_t line_bytes = 2 * static_cast<size_t>(job.rows.columns);
  const size_t row_bytes = job.rows.row_bytes;
  const auto capacity =
      static_cast<size_t>(DeflatedBound(plan.band_rows * static_cast<int64_t>(row_bytes + 1)));
  try {
    work.line.resize(line_bytes);
    work.ring.resize(static_cast<size_t>(plan.ring));
    for (Band& band : work.ring) {
      band.cells = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(plan.band_lines) *
                                                             line_bytes);
      for (int way = 0; way < plan.filters; ++way) {
        band.ways[way].bytes = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        band.ways[way].capacity = capacity;
      }
    }
    work.deflaters.resize(static_cast<size_t>(std::max(plan.workers, 1)));
    work.workers.reserve(static_cast<size_t>(plan.workers));
    for (Deflater& d : work.deflaters) {
      d.dots.resize(job.rows.dot_bytes);
      d.rendered[0].resize(row_bytes);
      d.rendered[1].resize(row_bytes);
      d.out.resize(row_bytes + 1);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (Deflater& d : work.deflaters) {
    d.started = deflateInit2(&d.z, PngDeflateLevel(job), Z_DEFLATED, -MAX_WBITS, 8,
                             Z_DEFAULT_STRATEGY) == Z_OK;
    if (!d.started) return false;
  }
  return true;
}

bool StartWorkers(BandWork& work) {
  if (work.job->plan.workers == 0) return true;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = pthread_attr_setstacksize(&attributes, WorkerStackBytes) == 0;
  for (Deflater& d : work.deflaters) {
    if (!started) break;
    d.work = &work;
    pthread_t thread;
    started = pthread_create(&thread, &attributes, Worker, &d) == 0;
    if (started) work.workers.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  return started;
}

void StopWorkers(BandWork& work) {
  {
    std::lock_guard lock(work.mutex);
    work.stop = true;
  }
  work.work_ready.notify_all();
  for (const pthread_t worker : work.workers) pthread_join(worker, nullptr);
  for (Deflater& d : work.deflaters) {
    if (d.started) deflateEnd(&d.z);
  }
}

// Reads the lines of band `index` into its slot and has its ways deflated: queued for
// the workers, or at once by the main thread.
bool FillBand(BandWork& work, size_t slot, int64_t index) {
  const PngJob& job = *work.job;
  Band& band = work.ring[slot];
  band.span = BandSpanOf(job.plan, job.shape, index);
  band.last = index + 1 == job.plan.bands;
  const size_t line_bytes = work.line.size();
  for (int64_t line = band.span.first_line; line < band.span.first_line + band.span.lines; ++line) {
    // A line split into several bands is read once.
    if (line == work.lines_read) {
      if (!ReadPictureLine(work.line.data())) return false;
      ++work.lines_read;
    }
    std::memcpy(band.cells.get() + static_cast<size_t>(line - band.span.first_line) * line_bytes,
                work.line.data(), line_bytes);
  }
  for (int way = 0; way < job.plan.filters; ++way) band.ways[way].done = false;
  if (job.plan.workers == 0) {
    for (int way = 0; way < job.plan.filters; ++way) {
      RunTask(work, work.deflaters[0], Task{slot, way});
    }
    return true;
  }
  {
    std::lock_guard lock(work.mutex);
    for (int way = 0; way < job.plan.filters; ++way) work.queue.push_back(Task{slot, way});
  }
  work.work_ready.notify_all();
  return true;
}

bool BandDone(const BandWork& work, const Band& band) {
  for (int way = 0; way < work.job->plan.filters; ++way) {
    if (!band.ways[way].done) return false;
  }
  return true;
}

// The zlib header: deflate with a 32 KiB window, and the level it was made at.
void ZlibHeader(int level, uint8_t header[2]) {
  header[0] = 0x78;
  header[1] = static_cast<uint8_t>(level == 1 ? 0x01 : 0xDA);
}

void BigEndian32(uint32_t value, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Stopped: by a Ctrl-Break, acted on once the workers are gone.
enum class BandsOutcome { Done, Stopped, ReadFailed, DeflateFailed, PngFailed };

BandsOutcome RunBands(BandWork& work, LibPng& lib, PngOutput& out) {
  const PngJob& job = *work.job;
  const int64_t bands = job.plan.bands;
  const auto ring_size = static_cast<int64_t>(work.ring.size());
  const size_t row_length = job.rows.row_bytes + 1;
  uint8_t header[2];
  ZlibHeader(PngDeflateLevel(job), header);
  uLong adler = adler32(0, nullptr, 0);
  int64_t filled = 0;
  for (int64_t written = 0; written < bands && out.error == 0; ++written) {
    while (filled < bands && filled - written < ring_size) {
      if (!FillBand(work, static_cast<size_t>(filled % ring_size), filled)) {
        return BandsOutcome::ReadFailed;
      }
      ++filled;
    }
    Band& band = work.ring[static_cast<size_t>(written % ring_size)];
    {
      std::unique_lock lock(work.mutex);
      work.band_done.wait(lock, [&] { return BandDone(work, band) || BreakRequested(); });
    }
    if (BreakRequested()) return BandsOutcome::Stopped;
    const Deflated* best = &band.ways[0];
    for (int way = 0; way < job.plan.filters; ++way) {
      if (band.ways[way].failed) return BandsOutcome::DeflateFailed;
      if (band.ways[way].size < best->size) best = &band.ways[way];
    }
    uint8_t trailer[4];
    adler = adler32_combine64(
        adler, best->adler,
        static_cast<z_off64_t>(band.span.rows) * static_cast<z_off64_t>(row_length));
    BigEndian32(static_cast<uint32_t>(adler), trailer);
    if (!WritePngChunk(lib, "IDAT", header, written == 0 ? 2 : 0, best->bytes.get(), best->size,
                       trailer, band.last ? 4 : 0)) {
      return BandsOutcome::PngFailed;
    }
  }
  if (!WritePngChunk(lib, "IEND", nullptr, 0, nullptr, 0, nullptr, 0)) {
    return BandsOutcome::PngFailed;
  }
  return BandsOutcome::Done;
}

}  // namespace

std::string WritePicture(const PngJob& job, PngOutput& out) {
  LibPng lib;
  if (!StartPng(lib, job, out)) return "The PNG library refused the picture";
  BandWork work;
  work.job = &job;
  std::string problem;
  BandsOutcome outcome = BandsOutcome::Done;
  if (!MakeBuffers(work)) {
    problem = SystemRefusedMemory;
  } else if (!StartWorkers(work)) {
    problem = SystemRefusedThread;
  } else {
    outcome = RunBands(work, lib, out);
  }
  StopWorkers(work);
  // With the workers gone, a Ctrl-Break ends the run here.
  CheckBreak();
  if (!problem.empty()) return problem;
  switch (outcome) {
    case BandsOutcome::Done: return {};
    case BandsOutcome::ReadFailed: return "Error reading " + Xb2png.Picture.kind + " image data";
    case BandsOutcome::DeflateFailed: return "Error compressing the picture";
    case BandsOutcome::Stopped:
    case BandsOutcome::PngFailed: break;
  }
  return "The PNG library failed";
}
