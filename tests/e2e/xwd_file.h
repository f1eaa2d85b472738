// A screen read from the XWD file an X server keeps it in (Xvfb -fbdir), so a test can look at
// the screen without being one of the server's clients.
#pragma once

#include <QColor>
#include <optional>
#include <string>

namespace vxe2e {

// The pixel at (x, y) of a 32-bit XWD file; none when the file is missing, cut short or of
// another kind, or the point lies outside the picture.
std::optional<QRgb> ReadXwdPixel(const std::string& path, int x, int y);

}  // namespace vxe2e
