// The layers' behaviour programs inside a notice.
//
// The programs are not loaded yet (no layer carries a behaviour record that
// this library reads), so a notice runs none: every element keeps its
// relations as the record work left them.
#include "notice_internal.h"

namespace kv::edit {

int32_t behaviourWork(Notice&) { return 0; }

}  // namespace kv::edit
