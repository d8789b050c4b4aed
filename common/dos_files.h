#pragma once
// DOS file services with a record size of one byte, over the host file layer. Open,
// create and seek report failure as a result; any failure inside a read, write, size or
// close stops the program with a run-time error, but for a file too large to measure,
// which stops it with DosTooLargeMessage (exit code 1). A full device is a short write.
#include <cstdint>
#include <string>
#include <vector>

struct DosFile {
  int handle = -1;      // the file layer's own handle; -1 while not open
  char name[256] = {};  // bound before opening, as typed; empty when it did not fit
};

// Positions are signed 32-bit, as DOS's are: the most bytes a file may hold.
constexpr int32_t DosMaxFileSize = INT32_MAX;

// The one message of every program for a file larger than DosMaxFileSize.
std::string DosTooLargeMessage(const std::string& name);
// DosTooLargeMessage for a file larger than DosMaxFileSize, else empty (also for one that
// cannot be opened, which its own open reports): for runs over many files, which go on
// past such a file.
std::string DosTooLargeProblem(const std::string& name);

// One part of a scattered read: `count` bytes to `destination`.
struct ReadPiece {
  void* destination;
  int32_t count;
};
// The most pieces one transfer fills; a read of more takes a transfer for each such run.
constexpr int MaxReadPieces = 1024;

// What a name stands for, through symbolic links.
enum NameKind : uint8_t {
  NameMissing,
  NameRegularFile,
  NameOtherKind,  // a folder, a device, a FIFO, a socket
};

// Binds the name. One that does not fit the name text is not shortened (that would be
// another file): the file stays unnamed, and every open or create of it fails.
void DosAssign(DosFile& file, const char* name);
// Existing file, for reading and writing; falls back to reading only when write access
// is refused and read_only_ok is set.
bool DosOpenExisting(DosFile& file, bool read_only_ok);
// Existing regular file, for reading only.
bool DosOpenForReading(DosFile& file);
bool DosCreate(DosFile& file);
// A new file, never one already there.
bool DosCreateNew(DosFile& file);
bool DosSeek(DosFile& file, int32_t position);
int32_t DosRead(DosFile& file, void* destination, int32_t count);
// The pieces filled in turn, up to MaxReadPieces with one transfer; a failure after the
// first byte is a short count that the next read meets.
int32_t DosReadPieces(DosFile& file, const ReadPiece* pieces, int count);
int32_t DosWrite(DosFile& file, const void* source, int32_t count);
int32_t DosSize(DosFile& file);
// The size without the stop: below 0 when the layer cannot give it.
int32_t DosProbeSize(DosFile& file);
// True when both names are one existing file (so creating one would truncate the other).
bool DosSameFile(const char* first, const char* second);
void DosClose(DosFile& file);
// What a name stands for (through links), found without opening it.
NameKind DosNameKind(const char* name);
// The regular files whose names are `path`'s last part but for the case of the letters
// A-Z, as DOS compares names, each with `path`'s folder part, in byte order: the files
// DOS would have found under `path`. Empty when the folder cannot be read.
std::vector<std::string> DosNamesAnyCase(const std::string& path);
// DOS's rename and delete services. A name that does not fit the name text fails, as
// it does for an open.
bool DosRename(const char* from, const char* to);
// Safe in a signal handler: nothing but the layer's one call.
bool DosDelete(const char* name);
