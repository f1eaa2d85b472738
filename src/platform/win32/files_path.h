// Paths handed back to the Parts: UTF-8 with `/` between their parts, whatever Windows gave.
#pragma once

#include <string>
#include <string_view>

namespace platform::files {

std::string PathFromWide(std::wstring_view path);

}  // namespace platform::files
