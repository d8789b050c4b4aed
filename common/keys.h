#pragma once
// Keyboard services: waiting key reads without echo.
#include <cstdint>

// Waits for a key. An extended key gives 0, then its scan code on the next call.
// A Ctrl-Break is acted on first ("^C", exit code 255).
uint8_t ReadKey();
// a..z to A..Z; every other byte unchanged.
uint8_t UpCase(uint8_t c);
