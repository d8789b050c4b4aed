#pragma once
// The front end in the terminal the program runs in: the screen drawn as images where
// the terminal takes them, else with characters and colours; keys read raw from
// standard input.
#include <string>

#include "frontend/display_options.h"

// Needs standard input and output to be terminals. Puts the terminal in raw mode, finds
// out what it shows (or takes the options' choice), turns the console's copy to
// standard output off, and installs the console sink, the key waiter, the exit hook and
// the signal handlers that restore the terminal. False, with the reason in `error`, when
// there is no terminal; nothing is changed then.
bool StartTerminal(const PlatformOptions& options, std::string& error);
