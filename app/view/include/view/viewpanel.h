// The recorded-view panel (sub-window 112): the recorded views that belong
// to windows of the current window's function as thumbnails in a grid, with
// the buttons that go back to the initial view, play the views backwards
// and forwards, fit and delete; and the camera dialog's two accessors.
//
// A recorded view's picture is a JPEG picture record: int32 size, int32
// width, int32 height, then size bytes of JPEG data. It is outside data and
// is checked before it is converted; the bitmap the conversion gives is
// checked before it is drawn.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// Shows the panel for window n, refilled with n's recorded views. 0, or
// azerr 1 when the panel cannot be opened or shown (it is then closed).
// Nothing while the rotation display runs.
KV_EXPORT int32_t awrhop(int32_t n);
// Closes the panel when shown, else shows it for the current window.
KV_EXPORT int32_t awToggleViewPanel(void);
// Shows the panel again for the current window when it is shown.
KV_EXPORT void awReshowViewPanel(void);
// Closes the panel unless it is shown for window n; forgets its window.
KV_EXPORT void awCloseViewPanel(int32_t n);
// 1 when window n and element are the camera dialog's window and marker.
KV_EXPORT int32_t awIsCameraMarker(int32_t n, int32_t element);
KV_EXPORT void awSetCameraFlag(int32_t value);

// Recorded view k (0-39) as the view commands write it: a 4-byte name, the
// tag (the window's function + 100, 0 empty), the grid cell and the picture
// record (bytes long; none when 0). 0; 2 (azerr 2) for a bad slot or a
// negative length. The slot's bitmap is made again on its next showing.
KV_EXPORT int32_t awPutRecordedView(int32_t k, const char* name, int32_t tag, int32_t column, int32_t row,
                                    const void* picture, int32_t bytes);
// The camera dialog's window and marker element, set by the dialog.
KV_EXPORT void awSetCameraMarker(int32_t n, int32_t element);

// The window the panel is shown for (0 none) and the click handler's three
// state words.
KV_EXPORT extern int32_t awViewPanelWin;
KV_EXPORT extern int32_t awViewPanelState[3];
KV_EXPORT extern int32_t awCameraFlag;

}  // extern "C"

namespace kv::view {

constexpr int32_t kRecordedViews = 40;

struct RecordedView {
    char name[4] = {};
    int32_t tag = 0;
    int32_t column = 0, row = 0;
    std::vector<uint8_t> picture;  // the JPEG picture record
    std::vector<uint8_t> bitmap;   // its bitmap, made on first showing
};
std::array<RecordedView, kRecordedViews>& recordedViews();

// The picture record's width, height and JPEG byte count when its header is
// sound and its data lies inside the bytes given.
bool readPictureHeader(const uint8_t* record, size_t bytes, int32_t* width, int32_t* height, int32_t* size);
// Whether bytes hold a whole uncompressed device-independent bitmap
// (header, colour table and every row).
bool bitmapIsWhole(const uint8_t* dib, size_t bytes);
// The picture of slot k converted and checked into its bitmap; false when
// the picture or its conversion is refused.
bool convertPicture(RecordedView& view);

}  // namespace kv::view
