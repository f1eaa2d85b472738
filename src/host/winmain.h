// The entry point of the show.
#pragma once

// Runs the program for the command line; returns the process exit status: 0 when the show
// did not run (already running, unknown command line, a start-up failure), 1 after the
// settings dialog or a normal end of the show.
int WinMain(int argc, char** argv);
