#pragma once
// The command line: xb2png [options] INPUT [OUTPUT], or xb2png [options] -o DIR INPUT...
// The run time takes --heap and --help with the renderer's own options as one group;
// a bad command line prints what is wrong and the usage (exit 1).
void ParseXb2pngCommandLine(int argc, char** argv);
