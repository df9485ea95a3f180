// The image conversion server's start. Nothing of the server is built yet,
// so it ends as one that finds no client window: exit code 1.
#include "imgsrv/start.h"

namespace kv::imgsrv {

int start(const char*) { return 1; }

}  // namespace kv::imgsrv
