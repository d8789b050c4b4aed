#pragma once
// The command line: ans2xb [options] INPUT [OUTPUT], or ans2xb [options] -o DIR INPUT...
// The run time takes --heap and --help with the converter's own options as one group;
// a bad command line prints what is wrong and the usage (exit 1), and so does a run
// whose inputs would make one output twice, before anything is written.
void ParseAns2xbCommandLine(int argc, char** argv);
