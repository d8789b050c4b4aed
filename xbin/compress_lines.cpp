#include "xbin/compress_lines.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "common/runtime.h"
#include "xbin/compress_line.h"

// The calling thread is the one that reads and writes: it fills a ring of batches in
// line order, the workers take them as they come and compress each line into the
// batch's own buffers, and the calling thread writes the batches back in the order they
// were filled. The ring bounds the memory whatever the picture's height; each batch
// holds about the same number of cells, so a worker's share of a batch is worth handing
// over.

namespace {

// Cells a batch aims at (a line at least).
constexpr int32_t BatchCells = 65536;
// Workers at most. The one writer sets the pace: a worker compresses the lines of a
// batch in about two thirds of the time the writer takes to write their runs, so four
// keep it busy. More wait longer between batches, and waking a worker that has gone to
// sleep costs the writer tens of microseconds a batch on a virtual machine.
constexpr uint64_t MaxWorkers = 4;
// How long a worker with no batch looks for the next before it sleeps: a little longer
// than the writer takes over a batch.
constexpr auto SpinBeforeSleep = std::chrono::microseconds(50);
// A worker's stack: a line's compression needs a few KiB of it, and a small stack keeps
// the threads' address space within a memory limit.
constexpr size_t WorkerStackBytes = size_t{256} << 10;

struct Batch {
  uint32_t first_line = 0;
  uint32_t line_count = 0;
  bool done = false;
  std::unique_ptr<const uint16_t*[]> lines;  // where each line's cells are
  std::unique_ptr<uint16_t[]> room;          // for the lines read into the batch
  std::unique_ptr<uint8_t[]> runs;           // the lines' runs, back to back
  std::unique_ptr<uint8_t[]> sizes;          // each run's size
  std::unique_ptr<LineRuns[]> line_runs;
};

struct Work {
  uint16_t width = 0;
  uint32_t batch_lines = 0;  // lines a batch holds
  std::vector<Batch> ring;
  std::mutex mutex;
  std::condition_variable filled;    // a batch is there to compress, or stop
  std::condition_variable finished;  // a batch is compressed
  // Batches filled so far, batch i in slot i % ring; read without the lock by a worker
  // that looks for the next one before it sleeps.
  std::atomic<uint64_t> filled_count = 0;
  uint64_t taken_count = 0;  // of which a worker took
  std::atomic<bool> stop = false;
};

// Room for a batch's buffers; false when the host has none.
bool MakeBatch(Batch& batch, uint16_t width, uint32_t lines) {
  const size_t cells = size_t{lines} * width;
  batch.lines.reset(new (std::nothrow) const uint16_t*[lines]);
  batch.room.reset(new (std::nothrow) uint16_t[cells]);
  batch.runs.reset(new (std::nothrow) uint8_t[lines * size_t(MaxLineRunBytes(width)) + RunSlack]);
  batch.sizes.reset(new (std::nothrow) uint8_t[lines * size_t(MaxLineRuns(width)) + RunSlack]);
  batch.line_runs.reset(new (std::nothrow) LineRuns[lines]);
  return batch.lines && batch.room && batch.runs && batch.sizes && batch.line_runs;
}

void CompressBatch(Batch& batch, uint16_t width) {
  uint8_t* runs = batch.runs.get();
  uint8_t* sizes = batch.sizes.get();
  for (uint32_t i = 0; i < batch.line_count; ++i) {
    const LineRuns made = CompressLineRuns(batch.lines[i], width, runs, sizes);
    batch.line_runs[i] = made;
    runs += made.bytes;
    sizes += made.count;
  }
}

// A moment's pause in a loop that waits for another thread.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  __asm__ volatile("yield");
#endif
}

void* Worker(void* argument) {
  Work& work = *static_cast<Work*>(argument);
  std::unique_lock lock(work.mutex);
  for (;;) {
    if (work.stop) break;
    if (work.taken_count < work.filled_count) {
      Batch& batch = work.ring[work.taken_count++ % work.ring.size()];
      lock.unlock();
      CompressBatch(batch, work.width);
      lock.lock();
      batch.done = true;
      work.finished.notify_one();
      continue;
    }
    // No batch: look again for a while before sleeping, as waking a sleeping thread costs
    // the writer far more than the look costs here.
    const uint64_t seen = work.filled_count;
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + SpinBeforeSleep;
    while (work.filled_count.load() == seen && !work.stop &&
           std::chrono::steady_clock::now() < until) {
      Pause();
    }
    lock.lock();
    work.filled.wait(lock, [&] { return work.stop || work.taken_count < work.filled_count; });
  }
  return nullptr;
}

// Fills the next batch from the source and hands it to the workers; false when a line
// could not be had, the batch then holding the lines before it.
bool FillBatch(Work& work, uint32_t height, const LineSource& source) {
  Batch& batch = work.ring[work.filled_count % work.ring.size()];
  batch.first_line = static_cast<uint32_t>(work.filled_count * work.batch_lines);
  batch.done = false;
  const uint32_t lines = std::min(work.batch_lines, height - batch.first_line);
  bool complete = true;
  batch.line_count = 0;
  while (batch.line_count < lines) {
    uint16_t* room = batch.room.get() + size_t{batch.line_count} * work.width;
    const uint16_t* cells = source.cells(source.context, batch.first_line + batch.line_count, room);
    if (!cells) {
      complete = false;
      break;
    }
    batch.lines[batch.line_count++] = cells;
  }
  {
    const std::lock_guard lock(work.mutex);
    ++work.filled_count;
  }
  // Costs nothing while no worker sleeps.
  work.filled.notify_one();
  return complete;
}

enum class Outcome { Written, Unreadable, WriteFailed, Stopped };

// Writes a compressed batch's lines.
Outcome WriteBatch(BufferedFile& out, const Batch& batch, const LineSource& source) {
  const uint8_t* runs = batch.runs.get();
  const uint8_t* sizes = batch.sizes.get();
  for (uint32_t i = 0; i < batch.line_count; ++i) {
    // A Ctrl-Break is acted on once the workers are gone.
    if (BreakRequested()) return Outcome::Stopped;
    if (source.writing) source.writing(source.context, batch.first_line + i);
    const LineRuns& made = batch.line_runs[i];
    if (!WriteLineRuns(out, runs, sizes, made.count)) return Outcome::WriteFailed;
    runs += made.bytes;
    sizes += made.count;
  }
  return Outcome::Written;
}

Outcome RunBatches(BufferedFile& out, Work& work, uint32_t height, const LineSource& source) {
  const uint64_t batch_count = (height + work.batch_lines - 1) / work.batch_lines;
  bool readable = true;
  for (uint64_t written = 0;; ++written) {
    // The ring kept full, as far as the lines go.
    while (readable && work.filled_count < batch_count &&
           work.filled_count - written < work.ring.size()) {
      readable = FillBatch(work, height, source);
    }
    if (written == work.filled_count) break;
    Batch& batch = work.ring[written % work.ring.size()];
    {
      std::unique_lock lock(work.mutex);
      work.finished.wait(lock, [&] { return batch.done; });
    }
    const Outcome outcome = WriteBatch(out, batch, source);
    if (outcome != Outcome::Written) return outcome;
  }
  return readable ? Outcome::Written : Outcome::Unreadable;
}

// The lines one after another on the calling thread, for pictures too small to share
// out and hosts that give no thread or no memory for one.
bool CompressInTurn(BufferedFile& out, uint16_t width, uint32_t height, const LineSource& source) {
  for (uint32_t line = 0; line < height; ++line) {
    CheckBreak();
    const uint16_t* cells = source.cells(source.context, line, nullptr);
    if (!cells) return false;
    if (source.writing) source.writing(source.context, line);
    CompressLine(out, cells, width);
  }
  return true;
}

}  // namespace

bool CompressLines(BufferedFile& out, uint16_t width, uint32_t height, const LineSource& source) {
  if (width == 0 || height == 0) return true;
  Work work;
  work.width = width;
  work.batch_lines = static_cast<uint32_t>(std::max<int32_t>(1, BatchCells / width));
  const uint64_t batch_count = (height + work.batch_lines - 1) / work.batch_lines;
  // The calling thread is one of the cores; a worker a batch at most.
  const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
  const auto wanted = static_cast<size_t>(std::min({cores - 1, batch_count, MaxWorkers}));
  if (wanted < 2) return CompressInTurn(out, width, height, source);

  // Two batches a worker: one compressed while the other waits to be written.
  work.ring.resize(2 * wanted);
  for (Batch& batch : work.ring) {
    if (!MakeBatch(batch, width, work.batch_lines)) {
      return CompressInTurn(out, width, height, source);
    }
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, WorkerStackBytes);
  std::vector<pthread_t> workers;
  for (size_t i = 0; i < wanted; ++i) {
    pthread_t worker;
    if (pthread_create(&worker, &attributes, Worker, &work) != 0) break;
    workers.push_back(worker);
  }
  pthread_attr_destroy(&attributes);
  if (workers.empty()) return CompressInTurn(out, width, height, source);

  const Outcome outcome = RunBatches(out, work, height, source);
  {
    const std::lock_guard lock(work.mutex);
    work.stop = true;
  }
  work.filled.notify_all();
  for (const pthread_t worker : workers) pthread_join(worker, nullptr);
  switch (outcome) {
    case Outcome::Written: return true;
    case Outcome::Unreadable: return false;
    case Outcome::WriteFailed: FatalError("Error Writing File");
    case Outcome::Stopped: break;
  }
  CheckBreak();
  return true;
}
