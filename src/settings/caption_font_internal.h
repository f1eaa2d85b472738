// Reading the FONT section, shared by the INI reader.
#pragma once

#include <string>

// Reads the FONT section into lfFont, cfFont and nVerticalMargin (or the built-in font when
// LF_FACENAME is missing or empty), then makes the caption font.
void ReadCaptionFont(const std::string& path);
