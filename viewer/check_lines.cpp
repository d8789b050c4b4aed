/*
 * Turns the result of one file check into its output line, as plain text or as one JSON object,
 * appended to a string the caller owns. Both forms branch on the problem text: while it is empty
 * the header's values are written, otherwise the message takes their place. They walk the same
 * flag table, so flags come out in the same order in each. The JSON form ends with the SAUCE
 * record, which is written whether or not the file passed.
 */
#include "viewer/check_lines.h"

#include "common/outside_text.h"
#include "viewer/json_text.h"

namespace {

struct FlagName {
  uint8_t mask;
  const char* name;
};
// An entry applies when any bit of its mask is set, so "reserved" is listed once however many of
// those bits are on.
constexpr FlagName FlagNames[] = {{PaletteFlag, "palette"},   {FontFlag, "font"},
                                  {CompressFlag, "compress"}, {NonBlinkFlag, "nonblink"},
                                  {Chars512Flag, "512"},      {ReservedFlagsMask, "reserved"}};

// Starts with a comma, so it can only follow an earlier member of the object: width 80 gives
// `,"width":80`. The key is written unescaped and must need no escaping.
void AppendNumber(std::string& out, const char* key, uint32_t value) {
  out += ",\"";
  out += key;
  out += "\":";
  out += std::to_string(value);
}

// Writes the object whole; the caller has already made sure that a record is present. All four
// TInfo numbers are written, zeros included, so a reader can rely on their positions.
void AppendSauceJson(std::string& out, const SauceBlock& block) {
  SauceFields fields;
  ReadSauceFields(block.record, fields);
  out += "{\"title\":";
  AppendJsonCp437(out, fields.title);
  out += ",\"author\":";
  AppendJsonCp437(out, fields.author);
  out += ",\"group\":";
  AppendJsonCp437(out, fields.group);
  out += ",\"date\":";
  AppendJsonCp437(out, SauceDateShown(fields.date));
  out += ",\"data_type\":";
  AppendJsonString(out, SauceDataTypeName(fields.data_type));
  out += ",\"file_type\":";
  AppendJsonString(out, SauceFileTypeName(fields.data_type, fields.file_type));
  out += ",\"tinfo\":[";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(fields.tinfo[i]);
  }
  out += "],\"flags\":{\"ice\":";
  out += (fields.flags & SauceIceFlag) ? "true" : "false";
  out += ",\"letter_spacing\":";
  AppendJsonString(out, SauceLetterSpacingName(fields.flags));
  out += ",\"aspect\":";
  AppendJsonString(out, SauceAspectName(fields.flags));
  out += "},\"font\":";
  AppendJsonCp437(out, fields.font_name);
  out += ",\"comments\":[";
  bool first = true;
  for (const std::string& line : SauceCommentLines(block)) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonCp437(out, line);
  }
  out += "]}";
}

}  // namespace

void AppendCheckText(std::string& out, const FileCheck& check) {
  out += ShownName(check.name);
  out += ": ";
  if (!check.problem.empty()) {
    out += ShownName(check.problem);  // it may name the file
    out.push_back('\n');
    return;
  }
  out += "ok " + std::to_string(check.header.width) + "x" + std::to_string(check.header.height);
  // The length at this point marks that no flag has been written yet: the first one gets a space,
  // later ones a comma. Palette and font give "ok 80x25 palette,font", no flags "ok 80x25 -".
  const size_t before_flags = out.size();
  for (const FlagName& flag : FlagNames) {
    if (!(check.header.flags & flag.mask)) continue;
    out.push_back(out.size() == before_flags ? ' ' : ',');
    out += flag.name;
  }
  if (out.size() == before_flags) out += " -";
  out.push_back('\n');
}

void AppendCheckJson(std::string& out, const FileCheck& check) {
  out += "{\"file\":";
  AppendJsonString(out, check.name);
  // The string form replaces bytes outside valid UTF-8 with glyphs, so the real name could not be
  // recovered from it; the hex member carries the exact bytes.
  if (!IsValidUtf8(check.name)) {
    out += ",\"file_bytes\":\"";
    AppendHex(out, check.name);
    out.push_back('"');
  }
  if (check.problem.empty()) {
    out += ",\"ok\":true";
    AppendNumber(out, "width", check.header.width);
    AppendNumber(out, "height", check.header.height);
    AppendNumber(out, "fontsize", check.header.fontsize);
    out += ",\"flags\":[";
    bool first = true;
    for (const FlagName& flag : FlagNames) {
      if (!(check.header.flags & flag.mask)) continue;
      if (!first) out.push_back(',');
      first = false;
      AppendJsonString(out, flag.name);
    }
    out.push_back(']');
  } else {
    out += ",\"ok\":false,\"error\":";
    AppendJsonString(out, check.problem);
  }
  out += ",\"sauce\":";
  // `sauce_read` has to be tested first: the caller reuses one FileCheck for all files, so after a
  // skipped read `sauce` can still hold an earlier file's record.
  if (check.sauce_read && check.sauce.present) {
    AppendSauceJson(out, check.sauce);
  } else {
    out += "null";
  }
  out += "}\n";
}
