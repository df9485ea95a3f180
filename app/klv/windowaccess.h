// Built routines bound into the entries that waited for them.
#pragma once

namespace klvstart {
// The command language's action levels, the view windows, menus and
// messages the database access reaches, the view core's panel, figure and
// frame entries, the message catalogue's database set-up, the frame
// metrics, the tool bar and the plane of 3D line-end marks.
void bindWindowAccess();
}  // namespace klvstart
