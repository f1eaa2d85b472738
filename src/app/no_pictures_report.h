// What the user is told when the show has no picture to show.
#pragma once

// One line on standard error saying why the picture list is empty: no folder chosen, the
// folder missing or unreadable, or no file of the chosen kinds in it (with the count of the
// pictures of other kinds it holds, such as PNG, which the show cannot use). The extensions
// searched are given null-terminated.
void ReportNoPictures(const char* const* lpUsedExtensions);
