// The informational command lines: --help and --version, answered before anything else runs.
#pragma once

// Prints the usage (-h, --help) or the version (-V, --version) on standard output when the
// first argument asks for it; 1 when it did (the program then ends with status 0), else 0.
int PrintInfoRequest(int argc, char** argv);
