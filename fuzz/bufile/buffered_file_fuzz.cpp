// Any bytes as a sequence of operations on one BufferedFile over an in-memory file,
// each checked against a plain model: the file's bytes and the current position. The
// model predicts every status; after the first failure the record is closed, as the
// programs do, and the file must still hold exactly the model's bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bufile/buffered_file.h"
#include "fuzz/harness_support.h"

namespace {

// A few blocks are enough to cross every boundary; larger positions only slow it down.
constexpr int32_t PositionRange = 5 * BfBlockSize + 100;

struct Model {
  std::vector<uint8_t> bytes;
  int32_t position = 0;  // its block is the one the window holds
};

struct Operations {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint32_t Next(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | (at < size ? data[at++] : 0u);
    return value;
  }
};

void Expect(bool holds, const std::string& what) {
  if (!holds) HarnessFailure(what);
}

void ExpectFileIs(FakeFiles& files, const Model& model, const char* when) {
  Expect(files.Data("F") == model.bytes,
         std::string("file content differs from the model ") + when);
}

int32_t ModelSize(const Model& model) { return static_cast<int32_t>(model.bytes.size()); }

// Runs one operation; false once the record has failed, as the model predicted.
bool Step(BufferedFile& f, Model& model, Operations& ops, FakeFiles& files) {
  const uint32_t op = ops.Next(1) % 7;
  switch (op) {
    case 0: {  // seek: inside the block held anything goes; elsewhere the offset in the
               // new block may not pass the data that block holds, none past the end
      const auto position = static_cast<int32_t>(ops.Next(2) * 131 % PositionRange);
      const int32_t block_start = position / BfBlockSize * BfBlockSize;
      const int32_t block_fill = std::clamp(ModelSize(model) - block_start, 0, BfBlockSize);
      const bool ok = position / BfBlockSize == model.position / BfBlockSize ||
                      position - block_start <= block_fill;
      BfSeek(f, position);
      Expect((f.Status == BfOk) == ok,
             "seek to " + std::to_string(position) + " status " + std::to_string(f.Status));
      if (!ok) return false;
      model.position = position;
      break;
    }
    case 1:
    case 2: {  // read
      const auto count = static_cast<uint16_t>(op == 1 ? ops.Next(1) % 200 : ops.Next(2) % 9000);
      std::vector<uint8_t> got(count + 1u);
      const bool ok = count == 0 || int64_t{model.position} + count <= ModelSize(model);
      BfRead(f, got.data(), count);
      Expect((f.Status == BfOk) == ok, "read of " + std::to_string(count) + " at " +
                                           std::to_string(model.position) + " status " +
                                           std::to_string(f.Status));
      if (!ok) return false;
      Expect(count == 0 || std::memcmp(got.data(), model.bytes.data() + model.position, count) == 0,
             "read bytes differ at " + std::to_string(model.position));
      model.position += count;
      break;
    }
    case 3:
    case 4: {  // write: a gap left by a seek past the end inside the block reads as zeros
      const auto count =
          static_cast<uint16_t>(op == 3 ? 3 + ops.Next(1) % 127 : ops.Next(2) % 9000);
      std::vector<uint8_t> source(count + 1u);
      for (uint16_t i = 0; i < count; ++i) source[i] = static_cast<uint8_t>(ops.Next(1) ^ i);
      BfWrite(f, source.data(), count);
      Expect(f.Status == BfOk, "write status " + std::to_string(f.Status));
      if (count == 0) break;
      const auto end = static_cast<size_t>(model.position) + count;
      if (model.bytes.size() < end) model.bytes.resize(end, 0);
      std::memcpy(model.bytes.data() + model.position, source.data(), count);
      model.position += count;
      break;
    }
    case 5:  // size, which writes the held block back
      Expect(BfSize(f) == ModelSize(model) && f.Status == BfOk, "size differs from the model");
      ExpectFileIs(files, model, "after a size query");
      break;
    default:  // flush
      BfFlush(f);
      Expect(f.Status == BfOk, "flush status");
      ExpectFileIs(files, model, "after a flush");
      break;
  }
  Expect(BfPos(f) == model.position,
         "position " + std::to_string(BfPos(f)) + ", model " + std::to_string(model.position));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeFiles& files = BeginRunOnFakeFiles();
  Operations ops{data, size};
  Model model;
  // The first byte chooses the file's starting length.
  const uint32_t initial = ops.Next(2) % PositionRange;
  for (uint32_t i = 0; i < initial; ++i) model.bytes.push_back(static_cast<uint8_t>(i * 7 + 1));
  files.Put("F", model.bytes);

  BufferedFile f{};
  BfOpen(f, "F", BfModeOpen);
  Expect(f.Status == BfOk && BfPos(f) == 0, "open failed");
  try {
    while (ops.More() && Step(f, model, ops, files)) {
    }
  } catch (const ProgramExit&) {
    HarnessFailure("the file layer stopped the program: " + CapturedConsole());
  }
  BfClose(f);
  ExpectFileIs(files, model, "after close");
  UseFileLayer(nullptr);
  return 0;
}
