#pragma once
// How the process answers the host's signals, all in this one place. SIGINT raises
// Ctrl-Break; SIGXFSZ is ignored so a file-size limit is a short write, and SIGPIPE so
// that a reader gone from standard output does not end the run.
void InstallSignalHandling();

// For a front end that must undo something before a signal ends the process (SIGTERM,
// SIGHUP, SIGQUIT): `undo` runs, doing only what is safe in a signal handler, and then
// the signal ends the process as it would have.
void OnEndingSignals(void (*undo)());
// `handler` runs on every resize of the terminal (SIGWINCH), in the signal handler.
void OnResizeSignal(void (*handler)());
