#pragma once
// Whether the X server a DISPLAY value names takes a connection and then says nothing.
// The window system's own connection waits for such a server for ever, before the
// program has shown anything and deaf to Ctrl-C.
#include <string>

// True when the server there took the connection, or never finished taking it, but did
// not answer the connection's set-up within `timeout_ms`, or when a Ctrl-Break came
// first. False when it answered (if only to refuse), when nothing is there, and for a
// name of a form not known here: the window system finds out about those at once.
bool XServerSilent(const std::string& display, int timeout_ms);
