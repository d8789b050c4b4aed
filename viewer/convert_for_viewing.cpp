/*
 * Turns a picture of the kind chosen in the options into a temporary XBIN, so that the viewer can
 * go on as with any XBIN. Loading and converting in memory are a step of their own, because
 * --check needs the result but no file. That step returns its message, while the viewing path ends
 * the program on any failure.
 */
#include "viewer/convert_for_viewing.h"

#include <cstdlib>

#include "art/art_xbin_write.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/output_file.h"
#include "viewer/viewer_state.h"

namespace {

const char* KindName(ArtKind kind) {
  switch (kind) {
    case ArtKind::Bin: return "BIN";
    case ArtKind::Adf: return "ADF";
    case ArtKind::Ansi: break;
  }
  return "ANSI";
}

// Where the temporary XBIN goes: $TMPDIR, else /tmp.
std::string TemporaryFolder() {
  // A TMPDIR that is set but empty counts as unset.
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

std::string ConvertPicture(const std::string& name, ArtLoad& art, ArtPicture& picture) {
  std::string problem = LoadArtOfKind(Viewer.Options.format, name, ArtLoadOptions{}, art);
  // When loading fails, `picture` stays as the caller passed it.
  if (problem.empty()) MakeArtPicture(art, picture);
  return problem;
}

std::string ConvertForViewing(const std::string& name) {
  WriteText(std::string("Converting ") + KindName(Viewer.Options.format) + " (");
  WriteName(name);
  WriteLine(")...");
  ArtLoad art;
  ArtPicture picture;
  const std::string problem = ConvertPicture(name, art, picture);
  if (!problem.empty()) FatalError(problem);
  // `art` ends with this function, so its record is kept in the viewer's state for the later
  // report.
  Viewer.ConvertedSauce = art.sauce;
  const std::string folder = TemporaryFolder();
  const std::string temporary = StartTemporaryFile(folder, "vistrel.xb");
  if (temporary.empty()) FatalError("Error creating a temporary XBIN in " + folder);
  BufferedFile out{};
  BfCreate(out, temporary.c_str());
  if (out.Status != BfOk) FatalError("Error creating a temporary XBIN in " + folder);
  const bool written = WriteArtXbin(out, picture, art);
  BfClose(out);
  // The status is tested after the close, so an error that appears only then is fatal too.
  if (!written || out.Status != BfOk) FatalError("Error writing a temporary XBIN in " + folder);
  return temporary;
}
