// Image figures from pictures.
//
// Invariants
//  - On every way out of b0gimg the window's draw mode and the cursor are
//    given back; nothing is stored after the texture dialog was cancelled.
//  - Image buffers are sized from the picture's dimensions with overflow
//    checked; a picture too large for a buffer is refused with "no memory".
#include "db/imagefigure.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/editstate.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

// Turns a picture into an image figure in the current cell. The clipboard and file entries size a
// buffer of doubles, fill it and hand it to b0gimg, which runs place and turns a failed allocation
// into a result code. place names the texture, shows the dialog, builds the figure's stream,
// stores the texture, writes the figure and links it and its references to a new element. The
// entries return through result, so azerr holds the last code, 0 included.
constexpr int32_t kImageCode = 110;
constexpr int64_t kBitmapHeaderBytes = 40;
constexpr int32_t kStreamRoom = 10000;
constexpr int32_t kNameRoom = 24;
constexpr int32_t kReferenceLimit = 1 << 20;

// Words of the image buffer for a 32-bit bitmap; 0 when it cannot be had.
int32_t imageWords(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return 0;
    const int64_t bytes = kBitmapHeaderBytes + int64_t{width} * height * 4;
    // Rounded up to 8-byte words, plus one for the header: 100 by 50 gives 20040 bytes, so 2505 +
    // 1 = 2506 words.
    const int64_t words = (bytes + 7) / 8 + 1;
    return words > INT32_MAX / 2 ? 0 : static_cast<int32_t>(words);
}

bool allocate(std::vector<double>& buffer, int32_t words)
{
    // The 0 that imageWords gives for a refused size ends here as a failed allocation.
    if (words <= 0) return false;
    try {
        buffer.assign(static_cast<size_t>(words), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The header counts the words behind it, not itself; the picture starts at buffer[1].
    buffer[0] = kv::db::makeHeader(kImageCode, words - 1);
    return true;
}

int32_t result(int32_t r)
{
    azerr = r;
    return r;
}

std::vector<std::string> textureNames()
{
    std::vector<std::string> names;
    char name[kNameRoom + 1];
    for (int32_t i = 0;; ++i) {
        const int32_t n = kv::db::serviceTextureName(i, name, kNameRoom);
        if (n < 0) break;
        // The length is capped at the room, so the string is not built from beyond name.
        names.emplace_back(name, static_cast<size_t>(std::min(n, kNameRoom)));
    }
    return names;
}

// Gives the window its draw mode and the cursor back when it leaves scope.
class PlacingScope {
public:
    explicit PlacingScope(int32_t window) : window_(window) {}
    ~PlacingScope()
    {
        if (!drawing_) return;
        kv::db::serviceSetDrawMode(window_, mode_);
        kv::db::serviceWaitCursor(0);
    }
    PlacingScope(const PlacingScope&) = delete;
    PlacingScope& operator=(const PlacingScope&) = delete;
    void begin()
    {
        kv::db::serviceWaitCursor(1);
        // The old mode must be read before it is replaced, or the destructor would restore 1.
        mode_ = kv::db::serviceDrawMode(window_);
        kv::db::serviceSetDrawMode(window_, 1);
        drawing_ = true;
    }

private:
    int32_t window_, mode_ = 0;
    bool drawing_ = false;
};

// The records the stream refers to; the list doubles while too small.
bool references(const std::vector<double>& stream, int32_t length, std::vector<int32_t>& ids)
{
    for (int32_t room = 100; room <= kReferenceLimit; room *= 2) {
        ids.assign(static_cast<size_t>(room), 0);
        int32_t n = 0;
        const int32_t r = kv::db::serviceStreamReferences(stream.data(), length, ids.data(), room, &n);
        // 1 asks for more room: 100, 200 and so on up to 819200, after which the next doubling
        // passes the limit and the search fails.
        if (r == 1) continue;
        if (r != 0) return false;
        ids.resize(static_cast<size_t>(std::clamp(n, 0, room)));
        return true;
    }
    return false;
}

int32_t place(const char* file, double* image, int32_t words, int32_t window)
{
    const std::string name = kv::db::nextTextureName(textureNames());
    std::vector<double> stream(kStreamRoom);
    const bool fromFile = file != nullptr && file[0] != '\0';
    std::vector<double> copy;
    // The dialog and the plane builder get a writable image. For a file the words are kept here
    // and put back before the texture is stored; without a file the texture is stored as those
    // calls left it.
    if (fromFile) copy.assign(image, image + words);
    int32_t answer = 0;
    if (kv::db::serviceTextureDialog(image, words, name.c_str(), &answer) != 0 || answer == 0) return 1004;
    // A negative answer drops the file name, so the texture is stored with an empty one.
    const std::string keptFile = answer < 0 || !fromFile ? std::string{} : std::string(file);
    PlacingScope scope(window);
    // Begun after the dialog, so the wait cursor and draw mode 1 do not cover the time it is open.
    scope.begin();
    int32_t length = 0;
    if (const int32_t r = kv::db::serviceBuildImagePlane(image, words, window, stream.data(), kStreamRoom, &length))
        return r;
    if (length < 1 || length > kStreamRoom) return 2;
    if (fromFile) std::memcpy(image, copy.data(), copy.size() * sizeof(double));
    if (const int32_t r = kv::db::serviceStoreTexture(name.c_str(), image, words, keptFile.c_str())) return r;
    std::vector<int32_t> refs;
    if (!references(stream, length, refs)) return 3;
    int32_t figure = 0, position = 0;
    if (const int32_t r = a7WriteFigure(&figure, stream.data(), length, &position)) return r;
    const int32_t cell = kv::db::serviceCurrentCell();
    int32_t element = 0;
    if (!kv::db::validRecord(cell) || m_a4cinf(2, &element) != 0) return 5;
    m_a4lh(cell, 4, element, 1);
    m_a4l(element, 5, figure, 0);
    // References that are not valid records are passed over without failing.
    for (const int32_t r : refs)
        if (kv::db::validRecord(r)) m_a4l(element, 21, r, 20);
    kv::db::serviceElementCreated(element);
    if (SelectionList.ids && SelectionList.capacity > 0) {
        SelectionList.count = 1;
        SelectionList.ids[0] = figure;
    }
    if (kv::db::serviceRunMenuItem("編集", "イメージ面変形") == 0) kv::db::serviceQueueCommand("B0EDIT 26 0;");
    return 0;
}

}  // namespace

namespace kv::db {

// Finds the first free texN, where a name is taken by prefix: with tex12 and tex2 present, tex1
// and tex2 are both refused and tex3 is returned.
std::string nextTextureName(const std::vector<std::string>& names)
{
    for (int32_t n = 1;; ++n) {
        const std::string candidate = "tex" + std::to_string(n);
        bool taken = false;
        for (const std::string& s : names)
            if (s.size() >= candidate.size() && s.compare(0, candidate.size(), candidate) == 0) taken = true;
        if (!taken) return candidate;
    }
}

}  // namespace kv::db

extern "C" {

int32_t b0gimg(const char* file, double* image, int32_t words)
{
    const int32_t window = kv::db::serviceCurrentViewWindow();
    if (window == 0) return result(1003);
    if (image == nullptr || words < 1) return result(3);
    try {
        return result(place(file, image, words, window));
    } catch (const std::bad_alloc&) {
        // The exception has unwound place by now, so a PlacingScope that had begun has already
        // given back the mode and the cursor.
        return result(1);
    }
}

int32_t b0gimgTwin(void)
{
    int32_t width = 0, height = 0, depth = 0;
    kv::db::serviceClipboardBitmap(&width, &height, &depth);
    if (width == 0) {
        kv::db::serviceShowMessage(2901, "b0gimg", 1);
        return result(2);
    }
    std::vector<double> buffer;
    const int32_t words = imageWords(width, height);
    if (!allocate(buffer, words)) return result(1);
    // Copied in from word 1 to keep the header; the byte count leaves that word out.
    if (kv::db::serviceClipboardCopy(&buffer[1], int64_t{words - 1} * 8, width, height) != 0) return result(3);
    if (depth != 24 && kv::db::serviceReadImageElement(buffer.data(), words, width, height) != 0) return result(3);
    // The empty name tells place that there is no file, so it keeps no copy of the words. A
    // failure of b0gimg is reported as 3, over the code it left in azerr.
    if (b0gimg("", buffer.data(), words) != 0) return result(3);
    return result(0);
}

int32_t b0gimgFile(const char* file)
{
    int32_t width = 0, height = 0;
    int64_t size = 0;
    if (file == nullptr || kv::db::serviceImageFileInfo(file, &width, &height, &size) != 0) return result(1);
    std::vector<double> buffer;
    // A small or palette picture read as it is can take more than its 32-bit
    // form: the buffer holds whichever is larger.
    const int64_t read = size > 0 ? (size + 7) / 8 + 1 : 0;
    const int32_t plain = imageWords(width, height);
    // The read size is checked here because the next line narrows it to 32 bits.
    if (plain == 0 || read > INT32_MAX / 2) return result(1);
    // A 16 by 16 picture needs 134 words in 32-bit form; with a reported size of 5000 bytes
    // reading needs 626, so 626 are taken.
    const int32_t words = std::max(plain, static_cast<int32_t>(read));
    if (!allocate(buffer, words)) return result(1);
    if (kv::db::serviceReadImageFile(file, buffer.data(), words) != 0) return result(2);
    if (b0gimg(file, buffer.data(), words) != 0) return result(3);
    return result(0);
}

}  // extern "C"
