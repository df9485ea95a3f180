// klv's start of the server's client: the readers of outside picture files
// go through klvimgsrv when it lies in the program folder.
#include "imgsrv/api.h"
#include "imgsrv/start.h"

#include <unistd.h>

#include <string>

#include "forms/images.h"
#include "kvsys/path.h"

namespace kv::imgsrv {

void start()
{
    const std::string program = kvsys::programFolder() + "/klvimgsrv";
    if (::access(program.c_str(), X_OK) != 0) return;
    // In the image library's order: IKFileType, IKFileLoad, IKPngFileLoadEx,
    // and the error status that tells the client's failures.
    bxIkOverrideSlot(0, reinterpret_cast<void*>(&clientFileType));
    bxIkOverrideSlot(1, reinterpret_cast<void*>(&clientFileLoad));
    bxIkOverrideSlot(5, reinterpret_cast<void*>(&clientPngFileLoad));
    bxIkOverrideSlot(15, reinterpret_cast<void*>(&clientErrorStatus));
}

}  // namespace kv::imgsrv
