#pragma once
// Keyboard services: waiting key reads without echo, and the PC scan codes of the keys
// that have one worth naming.
#include <cstdint>

constexpr uint8_t ScanEsc = 0x01;
constexpr uint8_t ScanBackspace = 0x0E;
constexpr uint8_t ScanTab = 0x0F;
constexpr uint8_t ScanEnter = 0x1C;
constexpr uint8_t ScanSpace = 0x39;
constexpr uint8_t ScanF1 = 0x3B;  // F1..F10 follow one after another
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanPageUp = 0x49;
constexpr uint8_t ScanLeft = 0x4B;
constexpr uint8_t ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanPageDown = 0x51;
constexpr uint8_t ScanInsert = 0x52;
constexpr uint8_t ScanDelete = 0x53;
constexpr uint8_t ScanCtrlLeft = 0x73;
constexpr uint8_t ScanCtrlRight = 0x74;
constexpr uint8_t ScanCtrlEnd = 0x75;
constexpr uint8_t ScanCtrlHome = 0x77;

// Waits for a key. An extended key gives 0, then its scan code on the next call.
// A Ctrl-Break is acted on first ("^C", exit code 255).
uint8_t ReadKey();
// a..z to A..Z; every other byte unchanged.
uint8_t UpCase(uint8_t c);

// The mouse wheel scrolls only on the screens that ask for it (the picture screens);
// there a front end turns each notch into WheelLines Up or Down keys.
constexpr int WheelLines = 3;
void SetWheelScrolls(bool scrolls);
bool WheelScrolls();
