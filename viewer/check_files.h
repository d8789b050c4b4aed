#pragma once
// --check: every FILE of the command line checked as the viewer checks one, one after
// another, each closed before the next; a line for each on standard output. Exit code
// 1 when any failed, else 0.
[[noreturn]] void CheckFilesAndExit();
