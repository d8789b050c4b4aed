// A window module built for another version of the program, for the viewer to refuse:
// its table says so. Its start is never to be called, and aborts if it is.
#include <cstdlib>

#include "frontend/window/window_module.h"

namespace {

WindowStart Start(const WindowHost*, const char*, int, char*, size_t) { std::abort(); }

}  // namespace

extern "C" [[gnu::visibility("default")]] const WindowModule XbWindowModule{
    sizeof(WindowModule), WindowInterfaceVersion + 1, Start};
