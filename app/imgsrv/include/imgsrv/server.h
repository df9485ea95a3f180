// The image conversion server: a process of its own that runs the image
// library for a client, one request at a time, through a shared request
// area and window messages, until the client's main window is gone.
//
// Invariants
//  - Every field, path and picture a request names is checked against the
//    area's size before it is read; nothing is written outside the area.
//  - A request whose library function is missing, or whose area does not
//    open, gets no reply; every other request gets exactly one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv::imgsrv {

// Window messages of the protocol.
inline constexpr uint32_t kRequestMessage = 0x400;  // wParam: the request code 2-15
inline constexpr uint32_t kReplyMessage = 0x8001;   // wParam: 1 done, 0 failed
inline constexpr const char* kOwnClass = "MyWin";
inline constexpr const char* kMasterClass = "DiZiruveFrame";
// The area's name is this prefix and the command line (the client's pid).
inline constexpr const char* kAreaPrefix = "HLW";
inline constexpr size_t kMaxAreaName = 252;
// A path's bytes without its terminator.
inline constexpr size_t kMaxPath = 1023;
inline constexpr size_t kInfoBytes = 1064;

// The image library's sixteen entry points in its order (IKFileType,
// IKFileLoad, IKJpegFileSave, IKBmpFileSave, IKPngFileSaveEx,
// IKPngFileLoadEx, IKTiffFileSave, IKConvertColor, IKCanvas, IKResizeEx,
// IKLayerEx, IKCutRectImage, IKRotationEx, IKFreeMemory, IKCreateImage,
// IKGetErrorStatus); an empty slot is a missing function.
struct IkSlots {
    void* entries[16] = {};
};
// The slot of a function name, -1 for a name that is none of them.
int slotOf(std::string_view name);
// The slot a request code needs (-1 for a code outside 2-15).
int slotOfCode(int code);
// Binds every empty slot to the in-process image library; 0.
int imgLoadLibrary(IkSlots& slots);
// The position of the last "\" or "/" of path (length bytes; a negative
// length: up to its terminator), Shift-JIS double-byte characters stepped
// over whole: 0, or 1 when it has none.
int imgProgramFolder(const char* path, int32_t length, int32_t* position);
// The area position of the field after the path that starts at `at`: the
// first multiple of 8 past its terminator; 0 when the path has no
// terminator within kMaxPath + 1 bytes and the area.
size_t afterPath(const uint8_t* area, size_t size, size_t at);

// One request carried out on an area of size bytes: 1 done, 0 failed (the
// reply's value), -1 no reply (its function is missing).
int handleRequest(int code, uint8_t* area, size_t size, const IkSlots& slots);

// The program's run: argv[1] the client's pid, argv[2] the registry folder
// (may be empty), then test switches --empty=NAME (that slot left empty)
// --crash-on=CODE (the process aborts inside that code's handler) and
// --answer-size=N (N written over the first word of every done request).
// The process's exit code.
int serve(int argc, const char* const* argv);

}  // namespace kv::imgsrv
