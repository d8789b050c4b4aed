#pragma once
// The viewer on a pseudo-terminal that the test plays the terminal for: the test sets
// its size in cells and pixels, reads every byte written and types keys.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PtyProgram {
  pid_t pid = -1;
  int master = -1;
  std::string output;  // everything read so far
  PtyProgram() = default;
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram();  // kills the program if it still runs
};

// Starts `argv` with exactly the environment `env` on a new pseudo-terminal.
bool StartOnPty(PtyProgram& program, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, int columns, int rows, int pixel_width,
                int pixel_height);
// Reads until `done(output)` holds or `ms` pass; done's last answer.
bool ReadPtyUntil(PtyProgram& program, const std::function<bool(const std::string&)>& done, int ms);
void TypeOnPty(const PtyProgram& program, std::string_view bytes);
// Waits up to `seconds`, reading meanwhile; the exit code, or -1.
int WaitPtyProgram(PtyProgram& program, int seconds);
