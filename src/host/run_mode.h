// The run mode from the screen-saver command line.
#pragma once

// 1 when the argument, after one optional leading '-' or '/', starts with the letter
// (ASCII case ignored); the rest of the argument does not count.
int IsCmdOption(const char* lpszArg, const char* lpszLetter);

// The RunMode of the command line (argc and argv as main gets them); writes the mode's line to
// the debug output.
int GetRunMode(int argc, char** argv);

// The preview's parent window: the second argument as a decimal number, or hexadecimal with a
// 0x prefix; a missing argument or one that is no number reads as 0.
unsigned long GetPreviewParent(int argc, char** argv);

// 1 when the argument is one of hack mode's: -root, --root, -window-id or --window-id.
int IsHackArgument(const char* lpszArg);

// Hack mode, as screen-saver daemons start their display modes: -root or --root (the window
// named by $XSCREENSAVER_WINDOW, else the root window), or no argument at all while
// $XSCREENSAVER_WINDOW is set; or a settings program's preview pane: -window-id ID or
// --window-id ID anywhere on the line (decimal, or hexadecimal with 0x), which wins over -root
// and the variable. 1 with the window's X11 id in *lpWindow (writing the mode's line to the
// debug output), else 0; *lpbPane, when given, is 1 for a preview pane, else 0.
int GetHackWindow(int argc, char** argv, unsigned long* lpWindow, int* lpbPane = nullptr);
