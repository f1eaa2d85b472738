/*
 * Gives each fuzz process one scratch folder, made on first use and removed by the static
 * Scratch's destructor at exit. It goes in /dev/shm when that is writable, otherwise in TMPDIR or
 * /tmp. WriteInput rewrites a named file there on each call.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vxfuzz {
namespace {

struct Scratch {
    std::string path;
    Scratch() {
        // Writes of the profile are synced; on a memory file system that costs nothing.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vx-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; if that fails the run aborts rather than writing
        // elsewhere.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& ScratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = ScratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    // An empty input skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace vxfuzz
