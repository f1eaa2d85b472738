// Shared by the fuzz targets: a scratch folder on a memory file system where one exists, and
// the input written to a file there (the code under test reads files, as the show does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxfuzz {

// A folder of this process's own, made on first use and removed at exit.
const std::string& ScratchFolder();

// Writes the bytes to `name` in the scratch folder and returns its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

}  // namespace vxfuzz

// The entry point each target defines (libFuzzer's, also called by the replay driver).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
