// The INI reader and writer over any file: keys read, one written, and read back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/profile.h"

namespace profile = platform::profile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = vxfuzz::WriteInput("settings.ini", data, size);
    char buffer[300];
    for (const char* section : {"SYSTEM", "DISPLAY", "system", ""}) {
        profile::GetString(section, "PICTURE_FOLDER", "", buffer, sizeof buffer, path);
        profile::GetString(section, "", "default", buffer, 7, path);
        profile::GetInt(section, "WAIT_TIME", 5, path);
    }
    // A value made of the input's first bytes (up to a line end), written and read back.
    size_t n = 0;
    while (n < size && n < 64 && data[n] != '\n' && data[n] != '\r' && data[n] != '\0') ++n;
    std::string value(reinterpret_cast<const char*>(data), n);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    if (!profile::WriteString("SYSTEM", "FUZZ_KEY", value.c_str(), path)) return 0;
    profile::WriteStrings("DISPLAY", {{"SHARP", "0"}, {"WIDE", value}}, path);
    profile::GetString("SYSTEM", "FUZZ_KEY", "", buffer, sizeof buffer, path);
    return 0;
}
