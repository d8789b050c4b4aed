#pragma once
// Banner and command line: MORPHAN ADFFILE XBINFILE, or the usage text and exit 1.
void StartMorphan();
