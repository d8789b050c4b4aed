#pragma once
// A module's file checked before it is mapped. The loader maps the parts its headers
// name without looking at the file's length, so a module cut short faults (SIGBUS) at
// the first page past its end instead of failing to load.
#include <string>

// Empty when `path` is a whole shared object of the program's own kind: its ELF
// header, program headers, loaded segments and section headers all within the file.
// Else why not ("it is cut short", ...).
std::string ModuleFileProblem(const std::string& path);
