/*
 * Turns a named file into a filled canvas plus its SAUCE data, and returns errors as text, an
 * empty string meaning success. LoadArtFile reads the trailer first, because it gives the data
 * length, the fallback width and the mode flags; then it starts the canvas and the reader and lets
 * ReadArt feed the bytes in blocks. The reader draws straight into the caller's canvas.
 * LoadArtOfKind sends BIN and ADF to their own loaders and ANSI to LoadArtFile.
 */
#include "art/art_load.h"

#include <cstring>
#include <string_view>

#include "art/ansi_reader.h"
#include "art/cell_dump_load.h"
#include "bufile/buffered_file.h"

namespace {

constexpr uint32_t DefaultWidth = 80;

// Files that start as something other than text: their first bytes and what they are.
struct Signature {
  std::string_view bytes;
  const char* what;
};
// The length compared is the literal's own, so an entry must hold no NUL byte. The executable's
// entry is two literals because the E would otherwise be read as a further hex digit of \x7F.
constexpr Signature Signatures[] = {
    {"\x89PNG\r\n\x1A\n", "a PNG image"},
    {"GIF87a", "a GIF image"},
    {"GIF89a", "a GIF image"},
    {"\xFF\xD8\xFF", "a JPEG image"},
    {"\x7F"
     "ELF",
     "an executable"},
    {"PK\x03\x04", "a ZIP archive"},
    {"\x1F\x8B", "a gzip file"},
    {"%PDF-", "a PDF document"},
    {"XBIN\x1A", "an XBIN picture"},
};

// Only the name is lower-cased, so the suffix must be given in lower case: "LOGO.ANS" matches
// ".ans", while no name matches ".ANS".
bool EndsWith(const std::string& name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c = name[name.size() - suffix.size() + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i]) return false;
  }
  return true;
}

const char* SignatureOf(const uint8_t* bytes, int32_t count) {
  for (const Signature& s : Signatures) {
    // The length test comes first so that a file shorter than a signature is not compared past the
    // bytes read.
    if (static_cast<size_t>(count) >= s.bytes.size() &&
        std::memcmp(bytes, s.bytes.data(), s.bytes.size()) == 0) {
      return s.what;
    }
  }
  return nullptr;
}

SauceFields FieldsOf(const SauceBlock& sauce) {
  SauceFields fields{};
  if (sauce.present) ReadSauceFields(sauce.record, fields);
  return fields;
}

uint32_t ChosenWidth(const ArtLoadOptions& options, const SauceBlock& sauce) {
  if (options.width != 0) return options.width;
  const uint16_t recorded = SauceCharacterWidth(sauce);
  return recorded != 0 ? recorded : DefaultWidth;
}

std::string LimitMessage(const Canvas& canvas, uint64_t offset) {
  const std::string where = " (byte " + std::to_string(offset) + ")";
  if (canvas.status == CanvasTooTall) {
    return "The picture is taller than an XBIN holds, " + std::to_string(CanvasMaxSide) + " lines" +
           where;
  }
  return "The picture is larger than " + std::to_string(canvas.max_cells) + " cells (--max-cells)" +
         where;
}

// Draws the file's data, a block at a time.
std::string ReadArt(BufferedFile& file, int32_t length, AnsiReader& reader) {
  uint8_t block[BfBlockSize];
  BfSeek(file, 0);
  for (int32_t done = 0; done < length && reader.status == AnsiReading;) {
    // The last block is cut to what is left of the data, so the SAUCE trailer behind it is not
    // drawn.
    const auto count = static_cast<uint16_t>(std::min<int32_t>(BfBlockSize, length - done));
    BfRead(file, block, count);
    if (file.Status != BfOk) return "Error reading the file";
    if (done == 0) {
      if (const char* what = SignatureOf(block, count)) {
        return std::string("Not text art: ") + what + " (its signature at byte 0)";
      }
    }
    AnsiFeed(reader, block, count);
    done += count;
  }
  if (reader.status == AnsiNotText) {
    return "Not text art: NUL bytes at byte " + std::to_string(reader.problem_offset);
  }
  if (reader.status == AnsiTooLarge) return LimitMessage(*reader.canvas, reader.problem_offset);
  // Running out of data and any other stop of the reader count as success.
  return {};
}

}  // namespace

bool NamedAsTextArt(const std::string& name) {
  for (const char* suffix : {".ans", ".asc", ".diz", ".nfo", ".pcb", ".ams", ".mus", ".txt"}) {
    if (EndsWith(name, suffix)) return true;
  }
  return false;
}

std::string LoadArtFile(const std::string& name, const ArtLoadOptions& options, ArtLoad& art) {
  BufferedFile file{};
  BfOpen(file, name.c_str(), BfModeRead);
  if (file.Status != BfOk) return "Error opening ANSI file " + name;
  const int32_t size = BfSize(file);
  std::string problem;
  if (file.Status != BfOk || !ReadSauceBlock(file, size, art.sauce)) {
    problem = "Error reading ANSI file " + name;
  } else {
    CanvasStart(art.canvas, ChosenWidth(options, art.sauce), options.max_cells);
    const SauceFields fields = FieldsOf(art.sauce);
    const bool character = fields.data_type == SauceCharacter;
    AnsiSettings settings;
    // A file type has meaning only within its data type, so it is looked at only for character
    // records.
    settings.pcboard = options.pcboard || EndsWith(name, ".pcb") ||
                       (character && fields.file_type == SaucePcboardFile);
    AnsiReader reader;
    AnsiStart(reader, art.canvas, settings);
    problem = ReadArt(file, art.sauce.data_length, reader);
    const bool flags_apply = character || fields.data_type == SauceBinaryText;
    // Set only after ReadArt, so that what the reader met in the data counts too; either source is
    // enough to turn it on.
    art.ice = (flags_apply && (fields.flags & SauceIceFlag) != 0) || reader.ice;
  }
  BfClose(file);
  return problem;
}

std::string LoadArtOfKind(ArtKind kind, const std::string& name, const ArtLoadOptions& options,
                          ArtLoad& art) {
  switch (kind) {
    case ArtKind::Bin: return LoadBinFile(name, options, art);
    case ArtKind::Adf: return LoadAdfFile(name, options, art);
    case ArtKind::Ansi: break;
  }
  return LoadArtFile(name, options, art);
}
