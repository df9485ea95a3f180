// Comment delete (tool 133) and the index kind of the comment figures in
// the view windows.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Picks comments and deletes each whole, one undoable step "コメント削除" a
// pick. status and event are the tool command's words: on return event is
// 999 (ended), -1 (right button) or the event that ended the picks. 0.
KV_EXPORT int32_t atedit(int32_t* status, int32_t* event);
// Every member of "コメント" shown with index kind from in a view window gets
// kind to (registered again); when any changed, the layer cells are
// refreshed and the pending figure name cleared.
KV_EXPORT void atCommentState(int32_t from, int32_t to);
}
