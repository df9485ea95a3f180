// The start routine of the image conversion server's client (subsystem 47).
#pragma once

namespace kv::imgsrv {

// klv's start: when klvimgsrv lies in the program folder, IKFileType,
// IKFileLoad and IKPngFileLoadEx, and the error status that tells the
// client's failures, go through the client; the other entries stay in
// process.
void start();

}  // namespace kv::imgsrv
