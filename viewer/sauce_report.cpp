/*
 * Prints the SAUCE record as labelled lines in the layout of the header report. The block comes
 * from the open file or from the earlier conversion, is decoded once, and its fields are then
 * written in a fixed order. The viewer's own words and the record's stored bytes go through
 * separate line writers, because only the latter must be shown as glyphs.
 */
#include "viewer/sauce_report.h"

#include <string>
#include <string_view>

#include "common/console.h"
#include "common/messages.h"
#include "viewer/viewer_state.h"
#include "xbin/sauce_fields.h"

namespace {

// Labels padded as the header report's ("   Image width  : ").
constexpr size_t LabelWidth = 13;

// A label may have at most 13 characters: the subtraction is unsigned, and a longer one would ask
// for an enormous string. "Aspect ratio" has 12 and gets one space.
void WriteLabel(std::string_view label) {
  WriteText("   ");
  WriteText(label);
  WriteText(std::string(LabelWidth - label.size(), ' '));
  WriteText(":");
}

// An empty value ends the line at the colon, with no trailing space.
void ReportValue(std::string_view label, std::string_view value) {
  WriteLabel(label);
  if (!value.empty()) {
    WriteText(" ");
    WriteText(value);
  }
  WriteLineEnd();
}

// Text from the record: its bytes are glyphs, never controls.
void ReportStored(std::string_view label, std::string_view text) {
  WriteLabel(label);
  if (!text.empty()) {
    WriteText(" ");
    WriteGlyphs(text);
  }
  WriteLineEnd();
}

void ReportTinfo(const SauceFields& fields) {
  for (int index = 1; index <= 4; ++index) {
    const uint16_t value = fields.tinfo[index - 1];
    const std::string meaning = SauceTinfoMeaning(fields.data_type, fields.file_type, index);
    // A zero is left out only when it has no meaning for this file type; a zero with a meaning is
    // still shown. Numbers are shown from 1 while the array starts at 0.
    if (value == 0 && meaning.empty()) continue;
    std::string text = std::to_string(value);
    if (!meaning.empty()) text += " (" + meaning + ")";
    ReportValue("TInfo" + std::to_string(index), text);
  }
}

void ReportComments(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  ReportValue("Comments", std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines"));
  for (const std::string& line : lines) {
    WriteText("     ");  // 5 + 64 columns at most
    WriteGlyphs(line);
    WriteLineEnd();
  }
}

// The record of the file the user named: with --format, the file converted, not the
// temporary XBIN made of it.
bool ReadShownSauce(SauceBlock& block) {
  // False means that reading failed. A file without a record is no failure: the caller learns of
  // it from `present`.
  if (!Viewer.Options.convert) return ReadSauceBlock(Viewer.File, BfSize(Viewer.File), block);
  block = Viewer.ConvertedSauce;
  return true;
}

}  // namespace

void ReportSauce() {
  SauceBlock block;
  if (!ReadShownSauce(block)) FatalError(SauceProblemText(SauceRecordReadFailed, "XBIN"));
  // A missing record is a normal result, so the run goes on to the menu.
  if (!block.present) {
    WriteLine("No SAUCE record");
    WriteLineEnd();
    return;
  }
  SauceFields fields;
  ReadSauceFields(block.record, fields);
  WriteLine("SAUCE record");
  ReportStored("Title", fields.title);
  ReportStored("Author", fields.author);
  ReportStored("Group", fields.group);
  ReportStored("Date", SauceDateShown(fields.date));
  ReportValue("Data type", SauceDataTypeName(fields.data_type));
  ReportValue("File type", SauceFileTypeName(fields.data_type, fields.file_type));
  ReportTinfo(fields);
  ReportValue("iCE colours", (fields.flags & SauceIceFlag) ? "yes" : "no");
  ReportValue("Spacing", SauceLetterSpacingName(fields.flags));
  ReportValue("Aspect ratio", SauceAspectName(fields.flags));
  ReportStored("Font", fields.font_name);
  ReportComments(SauceCommentLines(block));
  WriteLineEnd();
}
