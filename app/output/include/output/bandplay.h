// The JPEG bands of a print job played back into a one-page PDF.
#pragma once
#include <cstdint>
#include <string>

#include "kvui/surface.h"

namespace kv::output {

// The bands "tmp<n>.jpg" of folder, n = row x columns + column, placed
// from the top-left on a page of pageWidth x pageHeight mm, each band
// (pageWidth / columns) x (pageHeight / rows) whole millimetres. The
// document goes to target only when complete. 0 written; 1 target cannot
// be written; 9 a band is missing or unreadable, or the writer failed (an
// existing target is then left as it was).
int32_t brPdfFromBands(const std::string& folder, int32_t rows, int32_t columns, int32_t pageWidth, int32_t pageHeight,
                       const std::string& target);

// A page device's page as a one-page PDF of pageWidth x pageHeight mm, in
// JPEG strips of at most 1024 rows (quality 95); statuses as above.
int32_t brPdfFromPage(const kvui::Surface& page, int32_t pageWidth, int32_t pageHeight, const std::string& target);

// The sides of a JPEG's first frame; false when the marker chain holds none.
bool jpegFrameSize(const uint8_t* data, int64_t size, int32_t* width, int32_t* height);

}  // namespace kv::output
