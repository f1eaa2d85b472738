// Whether a JPEG file is whole, judged by its structure: the marker segments are walked from
// the start-of-image marker to the end-of-image marker that closes the last scan.
#pragma once

#include "platform/common/file_reader.h"

namespace platform::picture {

// True when the file starts a JPEG, every segment fits in the file, and an end-of-image marker
// follows the last scan's data. What follows that marker (a phone's appended video, a camera's
// trailer) is not looked at.
bool JpegWhole(const FileBytes& file, long long size);

}  // namespace platform::picture
