#include "viewer/viewer_options.h"

#include <cstdio>
#include <string>

#include "common/runtime.h"
#include "viewer/viewer_state.h"

namespace {

constexpr const char* ViewerOptionsText =
    "  --format=ans|bin|adf  the file is ANSI art, a BIN or an ADF: shown (or checked) as the\n"
    "                   XBIN it converts into, from a temporary file\n"
    "  --sauce          the file's SAUCE record after the report\n"
    "  --check          check each FILE and write one line for it: no display, no menu\n"
    "  --json           with --check: each line a JSON object\n";

struct OptionsState {
  const OptionGroup* display = nullptr;
  std::string help;
  OptionGroup group{};
};

OptionsState& Options() {
  static OptionsState state;
  return state;
}

bool TakeViewerOption(const std::string& name, bool has_value, const std::string& value,
                      std::string& problem) {
  ViewerOptions& options = Viewer.Options;
  if (name == "format") {
    options.convert = true;
    if (value == "ans") options.format = ArtKind::Ansi;
    else if (value == "bin") options.format = ArtKind::Bin;
    else if (value == "adf") options.format = ArtKind::Adf;
    else problem = BadOptionValue(name, value);
    return true;
  }
  bool* flag = name == "sauce"   ? &options.sauce
               : name == "check" ? &options.check
               : name == "json"  ? &options.json
                                 : nullptr;
  if (flag == nullptr) return Options().display->take(name, has_value, value, problem);
  if (has_value) problem = "--" + name + " takes no value";
  *flag = true;
  return true;
}

[[noreturn]] void Reject(const char* problem) {
  std::fprintf(stderr, "%s\nUsage: %s\n", problem, ViewerUsage);
  ExitProgram(1);
}

}  // namespace

const OptionGroup* ViewerOptionGroup(const OptionGroup* display) {
  OptionsState& state = Options();
  state.display = display;
  state.help = std::string(ViewerOptionsText) + display->help;
  state.group = OptionGroup{state.help.c_str(), TakeViewerOption};
  Viewer.Options = ViewerOptions{};
  return &state.group;
}

void CheckViewerCommandLine() {
  const ViewerOptions& options = Viewer.Options;
  if (options.json && !options.check) Reject("--json goes with --check");
  if (options.sauce && options.check) Reject("--sauce does not go with --check");
  if (options.check && ParamCount() == 0) Reject("--check needs at least one FILE");
}
