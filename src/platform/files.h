// Files: whole-file reading and directory enumeration.
#pragma once

#include <string>

namespace platform::files {

// Reads the whole file into `bytes`. False when the file cannot be opened or is not read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform::files
