#include "frontend/display_options.h"

#include <cstdint>

namespace {

PlatformOptions display_options;

constexpr const char* kDisplayOptionsText =
    "  --display=auto|window|terminal|none  where the screen is shown (default auto)\n"
    "  --keys=LIST      keys to type, comma-separated key names\n"
    "  --snapshot=DIR   save screen snapshots into DIR\n"
    "  --scale=N        window scale, 1 to 16 (default: the largest that fits the screen)\n";

bool ParseDisplay(const std::string& text, DisplayKind& kind) {
  if (text == "auto") kind = DisplayKind::Auto;
  else if (text == "window") kind = DisplayKind::Window;
  else if (text == "terminal") kind = DisplayKind::Terminal;
  else if (text == "none") kind = DisplayKind::None;
  else return false;
  return true;
}

bool TakeDisplayOption(const std::string& name, bool has_value, const std::string& value,
                       std::string& problem) {
  if (name != "display" && name != "keys" && name != "snapshot" && name != "scale") return false;
  auto& options = display_options;
  if (!has_value) {
    problem = "--" + name + " needs a value";
  } else if (name == "display") {
    if (!ParseDisplay(value, options.display)) problem = BadOptionValue(name, value);
  } else if (name == "keys") {
    options.keys_given = true;
    options.keys = value;
  } else if (name == "snapshot") {
    if (value.empty()) problem = BadOptionValue(name, value);
    options.snapshot_dir = value;
  } else {
    int64_t scale = 0;
    if (!ParsePositiveOption(value, scale) || scale > 16) problem = BadOptionValue(name, value);
    else options.scale = static_cast<int>(scale);
  }
  return true;
}

constexpr OptionGroup kDisplayOptionGroup{kDisplayOptionsText, TakeDisplayOption};

}  // namespace

const OptionGroup* DisplayOptionGroup() {
  display_options = PlatformOptions{};
  return &kDisplayOptionGroup;
}

const PlatformOptions& DisplayOptions() { return display_options; }
