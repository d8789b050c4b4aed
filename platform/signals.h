#pragma once
// How the process answers the host's signals, all in this one place. SIGINT raises
// Ctrl-Break; SIGXFSZ is ignored so a file-size limit is a short write, and SIGPIPE so
// that a reader gone from standard output does not end the run.
void InstallSignalHandling();

// For what must be undone before a signal ends the process (SIGTERM, SIGHUP, SIGQUIT, and
// SIGABRT, which std::terminate and failed assertions end in):
// a front end's terminal, an unfinished output file. Each `undo` (newest first) does
// only what is safe in a signal handler, and then the signal ends the process as it
// would have.
void OnEndingSignals(void (*undo)());
// Holds those signals back (true) and lets them through again (false), around a step
// that must not be cut in two: a file created and then registered for its removal.
void HoldEndingSignals(bool hold);
// For a stop (SIGTSTP, as a job control shell sends it): `stop` runs before the process
// stops as it would have, `resume` once SIGCONT has woken it; each in the signal handler,
// doing only what is safe there.
void OnStopSignal(void (*stop)(), void (*resume)());
// `handler` runs on every resize of the terminal (SIGWINCH), in the signal handler.
void OnResizeSignal(void (*handler)());
