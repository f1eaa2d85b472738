// A screen read from the XWD file an X server keeps it in (Xvfb -fbdir), so a test can look at
// the screen without being one of the server's clients.
#pragma once

#include <QImage>
#include <string>

namespace vxe2e {

// The picture of a 24- or 32-bit XWD file; null when the file is missing, cut short or of
// another kind.
QImage ReadXwd(const std::string& path);

}  // namespace vxe2e
