// klv's start of the image conversion server's client: when klvimgsrv lies
// in the program folder, the image library's readers of outside files
// (IKFileType, IKFileLoad, IKPngFileLoadEx) go through it; the other entries
// stay in process. The configuration key IMAGESERVER 0 keeps all in process.
#pragma once

namespace kv::imgsrv {

void start();

}  // namespace kv::imgsrv
