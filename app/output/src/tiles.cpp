// Pictures placed as textured tiles.
#include "output/tiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/imagefigure.h"
#include "forms/imageread.h"
#include "input/height.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "output/dibblocks.h"
#include "output/piccode.h"
#include "kvimage/pixels.h"
#include "view/capture.h"
#include "view/outline.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/tables.h"
#include "window/gditext.h"
#include "window/process_host.h"
#include "window/wrappers.h"

namespace {

// Cuts pictures into textured tiles and writes the element stream that shows them as flat faces.
// The shared core is biTextureTiles, which has the tiles registered under a texture name and lets
// writeStream emit one face for each. The placing routines obtain a picture from a file, the
// clipboard or the caller, work out its frame and size, and then call that core. Where the picture
// itself is also kept, biStoreTexturePicture follows, since it looks the texture up by name and
// fails without a record. A picture element is a header word followed by the bytes of a bitmap,
// held in doubles.
constexpr int32_t kPush = 137, kPull = 138, kColour = 74, kTexParams = 84, kPolyface = 38, kTexture = 82, kMapping = 83,
                  kFace = 25, kFace2 = 10026, kLoop = 8, kLoop2 = 10008, k2dOffset = 10000;
constexpr int32_t kSmallestTile = 64;

// Packs two 32-bit integers into one stream word, low in the first four bytes. The double only
// carries the bits and means nothing as a number.
double pair(int32_t low, int32_t high)
{
    const int32_t v[2] = {low, high};
    double d;
    std::memcpy(&d, v, 8);
    return d;
}

// The tile edge for a picture side: halved while half still covers it.
int32_t tileEdge(int32_t side)
{
    // With a limit of 1024, a side of 300 gets 512 and a side of 3000 stays at 1024 and needs
    // several tiles. A limit below 64 is raised to 64.
    int32_t t = std::max(biGetTextureLimit(), kSmallestTile);
    while (t / 2 >= side && t > kSmallestTile) t /= 2;
    return t;
}

// Dimensions 1 and 2 mean flat and 0 leaves the choice to the kind of the current window; without
// such a window, and for other values, the figure is spatial.
bool twoDimensional(int32_t dimension)
{
    if (dimension == 1 || dimension == 2) return true;
    if (dimension != 0) return false;
    int32_t window = 0, kind = 0;
    awGetCurWin(&window);
    if (window <= 0) return false;
    awGetWinKind(window, &kind);
    return kind == 1 || kind == 2;
}

// The stream under construction; every element is checked before it is written.
class Stream {
public:
    Stream(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    // Room for an element of n words at the end, else nullptr.
    double* open(int32_t code, int32_t count)
    {
        // The sum is taken in 64 bits so that a large count can't wrap round. On refusal nothing
        // is written or moved. On success only the header is set, and the caller has to fill all
        // count words.
        if (int64_t{at_} + 1 + count > capacity_) return nullptr;
        double* e = out_ + at_;
        e[0] = pair(code, count);
        at_ += 1 + count;
        return e;
    }
    int32_t at() const { return at_; }
    // Elements are revisited by index, which is how a count unknown at opening gets filled in
    // later.
    double* word(int32_t i) { return out_ + i; }

private:
    double* out_;
    int32_t capacity_, at_ = 0;
};

// Carries picture coordinates through the inverse frame into the figure. The pointer is borrowed,
// so the twelve numbers must outlive this object.
struct Placement {
    const double* inverse;
    void point(double x, double y, double z, double* out) const
    {
        const double p[3] = {x, y, z};
        m_a6tr3(inverse, p, out);
    }
    void vector(double x, double y, double z, double* out) const
    {
        const double v[3] = {x, y, z};
        m_a6tr3v(inverse, v, 1, out);
    }
};

// 0; 1 the stream does not fit.
int32_t writeStream(bool flat, const Placement& place, int32_t width, int32_t height, double W, double H, int32_t tw,
                    int32_t th, const int32_t* ids, double* out, int32_t capacity, int32_t* length)
{
    // The stream opens with a push, sets colour and texture parameters, and holds one polyface and
    // a closing pull. Inside the polyface each tile has its own push, texture, mapping, face and
    // pull. If room runs out, a partial stream stays in the buffer and *length is not set.
    Stream s(out, capacity);
    double* e = s.open(kPush, 1);
    if (!e) return 1;
    e[1] = pair(11, 0);
    if (!(e = s.open(kColour, 2))) return 1;
    const int32_t zero = 0;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    // A 4-byte zero and three 4-byte floats fill the element's two words exactly.
    std::memcpy(e + 1, &zero, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(e + 1) + 4, white, 12);
    if (!(e = s.open(kTexParams, 7))) return 1;
    e[1] = pair(1, 1);
    std::fill(e + 2, e + 8, 0.0);
    // The polyface is opened with a count of 0 and its index kept; the true count is known only
    // after the last tile.
    const int32_t polyface = s.at();
    if (!s.open(flat ? kPolyface + k2dOffset : kPolyface, 0)) return 1;
    const double px = W / width, py = H / height;
    int32_t tile = 0;
    // Tiles run row by row from the top of the picture, and ids must be in that same order. For
    // 600 pixels over a height of 6 with tiles of 512, the second row starts at y = 6 - 5.12 =
    // 0.88.
    for (int32_t row = 0; row < height; row += th) {
        for (int32_t col = 0; col < width; col += tw, ++tile) {
            const double x = col * px, yTop = H - row * py;
            // Faces at the right and bottom edges are cut to the picture: in that second row 88
            // pixels remain, so rowH is 0.88.
            const double colW = std::min(tw, width - col) * px, rowH = std::min(th, height - row) * py;
            // The mapping keeps the size of a whole tile even where the face is cut; otherwise the
            // image would be squeezed into the smaller face.
            const double tileW = tw * px, tileH = th * py;
            if (!(e = s.open(kPush, 1))) return 1;
            e[1] = pair(18, 0);
            if (!(e = s.open(kTexture, 1))) return 1;
            e[1] = pair(ids[tile], 0);
            if (!(e = s.open(kMapping, 15))) return 1;
            e[1] = pair(1, 0);
            e[2] = tileW;
            e[3] = tileH;
            // The mapping starts at the lower left of the whole tile, which for a cut row lies
            // below the picture: 0.88 - 5.12 = -4.24.
            place.point(x, yTop - tileH, 0, e + 4);
            place.vector(1, 0, 0, e + 7);
            place.vector(0, 1, 0, e + 10);
            place.vector(0, 0, 1, e + 13);
            // Upper left, lower left, lower right, upper right: counter-clockwise seen from +z, in
            // agreement with the normal written for the spatial face.
            const double corners[4][2] = {{x, yTop}, {x, yTop - rowH}, {x + colW, yTop - rowH}, {x + colW, yTop}};
            if (flat) {
                // Nine words: the loop's header and four points of two coordinates.
                if (!(e = s.open(kFace2, 9))) return 1;
                e[1] = pair(kLoop2, 8);
                for (int k = 0; k < 4; ++k) {
                    double p[3];
                    place.point(corners[k][0], corners[k][1], 0, p);
                    e[2 + 2 * k] = p[0];
                    e[3 + 2 * k] = p[1];
                }
            } else {
                // Sixteen words: the loop's header, four points of three coordinates and the
                // normal.
                if (!(e = s.open(kFace, 16))) return 1;
                e[1] = pair(kLoop, 12);
                for (int k = 0; k < 4; ++k) place.point(corners[k][0], corners[k][1], 0, e + 2 + 3 * k);
                place.vector(0, 0, 1, e + 14);
            }
            // Closes the tile's push, so its texture and mapping do not reach the next tile.
            if (!(e = s.open(kPull, 1))) return 1;
            e[1] = pair(0, 0);
        }
    }
    *s.word(polyface) = pair(flat ? kPolyface + k2dOffset : kPolyface, s.at() - polyface - 1);
    if (!(e = s.open(kPull, 1))) return 1;
    e[1] = pair(0, 0);
    *length = s.at();
    return 0;
}

// The path without trailing blanks.
std::string trimmed(const char* path)
{
    // A null path gives an empty text, which biStoreTexturePicture treats as having no file.
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
}

// Only a is folded, so b must be given in lower case. The cast is needed because tolower is
// undefined for negative char values.
bool sameText(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The whole file into bytes; false when it does not read.
bool readFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    // The limit keeps the word counts derived from the size within 32 bits.
    ok = ok && size >= 0 && size < INT32_MAX / 2 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            bytes->resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // A short read counts as failure; an empty file succeeds with no bytes.
    ok = ok && std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    std::fclose(f);
    return ok;
}

// Stands in for the view scale in a perspective window: 1 mm on screen becomes 200 model units.
constexpr double kPerspectiveScale = 0.005;
constexpr int32_t kPlacedTileIds = 1000;

// The frame's inverse and the size in model units of a w x h picture placed
// at the centre of the window's drawing area on its work plane. A picture
// of an image file is fitted into 80 % of the area and keeps the world's
// axes; a pasted one keeps its own pixel size on screen and the plane's
// axes. 0; 1006 no drawing area; 7 a scale of 0; 2 a degenerate frame.
int32_t placement(int32_t window, int32_t w, int32_t h, bool fitted, double* inverse, double* W, double* H)
{
    int32_t rect[4] = {};
    awGetWinPixelRect(window, rect);
    // Rows may count either way: the area's sides are what matter.
    const int32_t areaW = std::abs(rect[2] - rect[0]), areaH = std::abs(rect[3] - rect[1]);
    // The zeroed rectangle also ends here if the window call stores nothing.
    if (window <= 0 || areaW <= 0 || areaH <= 0) return 1006;
    const int32_t sideW = fitted ? static_cast<int32_t>(areaW * 0.8) : w;
    const int32_t sideH = fitted ? static_cast<int32_t>(areaH * 0.8) : h;
    // The picture's size on screen, in millimetres.
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    const double aspect = double(w) / h;
    // The width is tried first, then the height limits it. For an area of 1000 x 500 pixels of
    // 0.25 mm, a square file picture gets sides of 800 and 400 pixels: sw = sh = 200 mm exceeds
    // 100 mm, so both become 100.
    double sw = sideW * px, sh = sw / aspect;
    if (sh > sideH * py) {
        sh = sideH * py;
        sw = sh * aspect;
    }
    const bool perspective = awGetProjection(window) == 2;
    const double scale = perspective ? kPerspectiveScale : awGetViewScale(window);
    // The division that follows needs a finite scale other than 0. A negative one passes, but the
    // sizes it gives are refused after it.
    if (!(scale != 0) || !std::isfinite(scale)) return 7;
    *W = sw / scale;
    *H = sh / scale;
    if (!(*W > 0) || !(*H > 0) || !std::isfinite(*W) || !std::isfinite(*H)) return 7;
    // The area's centre on the work plane is the picture's centre.
    const int32_t centre[2] = {areaW / 2, areaH / 2};
    double view[3], model[3], onPlane[3];
    // The point goes from pixels to view, from view to model coordinates and then onto the work
    // plane, each step using the result of the one before.
    awPixelsToView(window, centre, 1, view);
    awViewToModel(window, view, 1, a7CurrentCoordSystem(), model);
    const int32_t saved = azerr;
    aqWorkPlanePoint(window, model, 1, onPlane);
    // The work plane call may leave a status of its own; putting azerr back keeps it from showing
    // up as the result of the placement.
    azerr = saved;
    // Three numbers of origin, then the three axes. These are the world's axes, kept for a fitted
    // picture.
    double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!fitted) awGetWorkPlane(window, frame);
    // The origin is the lower left corner, half the size back from the centre along the frame's
    // own axes. With world axes, centre (50, 20) and size 10 x 4 it is (45, 18).
    for (int k = 0; k < 3; ++k) frame[k] = onPlane[k] - *W / 2 * frame[3 + k] - *H / 2 * frame[6 + k];
    return kv::output::invertFrame(frame, inverse) ? 0 : 2;
}

// A picture element of words words at the head of a fresh buffer.
bool allocate(std::vector<double>* image, int64_t words)
{
    // The upper limit lets the callers cast sizes to 32 bits.
    if (words < 7 || words > INT32_MAX / 2) return false;
    try {
        image->assign(static_cast<size_t>(words), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The clipboard's bitmap as a 24-bit picture element. 0; 1002 no bitmap or
// no memory; 1007 it does not convert.
int32_t pastedPicture(std::vector<double>* image, int32_t* words)
{
    int32_t width = 0, height = 0, depth = 0, size = 0;
    ajwClipboardBitmapInfo(&width, &height, &depth);
    if (width <= 0 || height <= 0) return 1002;
    ajwDibSize(32, width, height, &size);
    // One header word plus the bytes rounded up to whole words: 20 bytes need 1 + 3.
    if (size <= 0 || !allocate(image, 1 + (int64_t{size} + 7) / 8)) return 1002;
    if (ajwPasteBitmap(width, height, image->data() + 1, size) != 0) return 1002;
    // The paste is 32 bits whatever the clipboard held: an alpha it never had
    // would make the texture clear.
    const kvimage::Bytes plain = kvimage::to24(reinterpret_cast<const uint8_t*>(image->data() + 1), size_t(size));
    // The converted picture goes back into the same buffer and so may not be larger than the
    // paste.
    if (plain.empty() || plain.size() > size_t(size)) return 1007;
    // Clears the remains of the longer 32-bit paste, which would otherwise show in the padding of
    // the last word.
    std::fill(image->begin(), image->end(), 0.0);
    std::memcpy(image->data() + 1, plain.data(), plain.size());
    *words = static_cast<int32_t>(1 + (plain.size() + 7) / 8);
    (*image)[0] = pair(110, *words - 1);
    return 0;
}

// The picture element of an image file, with room to keep the file's bytes.
// 0; s * 1000 + 2 its size or memory; s * 1000 + 5 it does not read.
int32_t filePicture(const char* path, std::vector<double>* image, int32_t* words)
{
    int32_t w = 0, h = 0, bits = 0, row = 0, dibBytes = 0;
    // The reader's status stays readable in the thousands: 3 becomes 3002.
    if (const int32_t s = biImageInfo(path, nullptr, &w, &h, &bits, &row, &dibBytes); s != 0) return s * 1000 + 2;
    if (dibBytes <= 0 || !allocate(image, 1 + (int64_t{dibBytes} + 64 + 7) / 8)) return 3002;
    int32_t s = biReadImage(path, image->data(), static_cast<int32_t>(image->size()), words);
    // The reader may want more than the picture's size (a bitmap file is
    // read whole, its file header and what trails its pixels included):
    // once more with the room it asked for.
    if (s == 1 && *words > static_cast<int32_t>(image->size())) {
        if (!allocate(image, *words)) return 3002;
        s = biReadImage(path, image->data(), static_cast<int32_t>(image->size()), words);
    }
    if (s != 0) return s * 1000 + 5;
    // Six words are the header word and the 40 bytes of a bitmap header, the least that later
    // steps read.
    if (*words < 6 || *words > static_cast<int32_t>(image->size())) return 3005;
    return 0;
}

}  // namespace

namespace kv::output {

bool invertFrame(const double* frame, double* inverse)
{
    // A frame that can't be inverted shows only in the return value; azerr stays as the caller had
    // it.
    const int32_t saved = azerr;
    const bool ok = m_a6tim3(frame, inverse) == 0;
    azerr = saved;
    return ok;
}

}  // namespace kv::output

extern "C" {

int32_t biTextureTiles(int32_t dimension, const double* image, int32_t imageWords, int32_t pixelWidth,
                       int32_t pixelHeight, const char* texture, const double* inverseFrame, double width,
                       double height, double* out, int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity,
                       int32_t* idCount)
{
    if (!image || imageWords < 6 || !texture || !inverseFrame || !out || !length || !ids || !idCount)
        return kv::fail(2);
    // Written as !(width > 0) so that a NaN is refused along with zero and negative sizes.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(width > 0) || !(height > 0) || !std::isfinite(width) ||
        !std::isfinite(height))
        return kv::fail(2);
    const int32_t tw = tileEdge(pixelWidth), th = tileEdge(pixelHeight);
    // Both divisions round up. With a limit of 1024, a picture of 1300 x 600 gets tiles of 1024 x
    // 1024 in two columns and one row, so 2 tiles.
    const int64_t tiles = (int64_t{pixelWidth} + tw - 1) / tw * ((int64_t{pixelHeight} + th - 1) / th);
    const MaterialsApi& materials = kv::materials::api();
    const int32_t nameLength = static_cast<int32_t>(std::strlen(texture));
    // idCount is input as well as output and must be set by the caller: 0 asks for registration,
    // another value says how many ids are already in the array.
    const bool registering = *idCount == 0;
    if (registering) {
        int32_t count = 0;
        const int32_t saved = azerr;
        const int32_t s = materials.bcTexTilesByRef(image, texture, nameLength, tw, th, ids, idCapacity, &count);
        azerr = saved;
        if (s != 0) return kv::fail(s * 1000 + 3);
        *idCount = count;
    }
    // The ids must name every tile.
    const auto undo = [&](int32_t status) {
        // Only tiles registered by this call are deleted again; ids the caller brought along stay
        // valid.
        if (registering) {
            materials.bctdel(texture, nameLength, 1);
            *idCount = 0;
        }
        return kv::fail(status);
    };
    // writeStream reads one id per tile without a check of its own, so a shorter list must be
    // stopped here.
    if (*idCount < tiles || *idCount > idCapacity) return undo(1);
    const Placement place{inverseFrame};
    if (writeStream(twoDimensional(dimension), place, pixelWidth, pixelHeight, width, height, tw, th, ids, out,
                    capacity, length) != 0)
        return undo(1);
    return azerr = 0;
}

int32_t biStoreTexturePicture(const double* image, int32_t words, const char* path, const char* texture)
{
    if (!image || words < 6 || !texture) return kv::fail(2);
    const MaterialsApi& materials = kv::materials::api();
    int32_t record = 0;
    if (materials.bcSelectTexDb() != 0 ||
        materials.bcTexRecordByName(texture, static_cast<int32_t>(std::strlen(texture)), 0, &record) != 0 ||
        record == 0)
        return kv::fail(6);
    const std::string file = trimmed(path);
    const size_t slash = file.find_last_of('/'), dot = file.find_last_of('.');
    // A dot counts only after the last slash: "a.b/pic" has no extension.
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string ext = hasDot ? file.substr(dot + 1) : std::string{};
    // The extension is stored in four bytes without a terminator, so four characters still fit.
    if (ext.size() > 4) return kv::fail(5);
    if (!file.empty() && !hasDot) return kv::fail(1);
    const auto* header = reinterpret_cast<const uint8_t*>(image + 1);
    // Bytes 14 and 15 of the bitmap header hold the bits per pixel, low byte first.
    const int32_t bits = header[14] | header[15] << 8;
    const auto put = [&](const double* e, int32_t n) { return materials.bcPutTexImage(record, e, n) == 0 ? 0 : 8; };
    // Without a file, or for a bitmap file of 16 bits and more, the picture element itself is
    // stored. The other cases go on to keep the file's own bytes.
    if (file.empty() || (file.size() > 5 && sameText(ext, "bmp") && bits >= 16)) return kv::fail(put(image, words));

    std::vector<uint8_t> bytes;
    if (!readFile(file, &bytes)) return kv::fail(5);
    const int64_t S = static_cast<int64_t>(bytes.size()), F = (S + 7) / 8;
    // The file's bytes are kept only if they and their seven leading words take no more room than
    // the picture.
    if (F + 7 > words) return kv::fail(1);
    std::vector<double> element(static_cast<size_t>(F + 7), 0.0);
    // The new element has the header word and the 40-byte bitmap header in words 0 to 5, the byte
    // length and extension in word 6, and the file from word 7 on.
    std::memcpy(element.data(), image, 6 * sizeof(double));
    std::memcpy(element.data() + 7, bytes.data(), bytes.size());
    char extension[4] = {};
    std::memcpy(extension, ext.data(), ext.size());
    const int32_t length = static_cast<int32_t>(S);
    std::memcpy(element.data() + 6, &length, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(element.data() + 6) + 4, extension, 4);
    const auto setKind = [&](int32_t kind, int32_t count) {
        // Byte 16 of the bitmap header is its compression field. The negative kinds written there
        // tell the storage forms apart: -5 for a numbered picture file, -1 for jpg bytes in the
        // element and -4 for other bytes in it.
        std::memcpy(reinterpret_cast<uint8_t*>(element.data() + 1) + 16, &kind, 4);
        element[0] = pair(110, count);
    };
    const kv::output::PictureFiles& files = kv::output::pictureFiles();
    int32_t number = 0;
    const int32_t saved = azerr;
    // Failing to create a picture file is no error: the bytes then stay inside the element.
    const bool created = files.create(texture, static_cast<int32_t>(std::strlen(texture)), &number) == 0;
    azerr = saved;
    if (created) {
        // The count is in 32-bit units, two for each stream word.
        if (files.write(number, reinterpret_cast<const int32_t*>(element.data() + 7), static_cast<int32_t>(2 * F)) !=
            0) {
            azerr = saved;
            return kv::fail(7);
        }
        // The file's number replaces the first word of its bytes, so only 8 words go into the
        // database: the header and the 7 it counts.
        element[7] = pair(number, 0);
        setKind(-5, 7);
        return kv::fail(put(element.data(), 8));
    }
    setKind(sameText(ext, "jpg") ? -1 : -4, static_cast<int32_t>(F + 6));
    return kv::fail(put(element.data(), static_cast<int32_t>(F + 7)));
}

int32_t biImageToTexture(int32_t dimension, const char* path, const char* texture, const double* frame, double width,
                         double height, double* out, int32_t capacity, int32_t* length, int32_t* ids,
                         int32_t idCapacity, int32_t* idCount)
{
    if (!path || !frame || !idCount) return kv::fail(2);
    std::vector<double> image;
    int32_t words = 0;
    // The status already carries its step number, so it is passed on without another factor.
    if (const int32_t s = filePicture(path, &image, &words)) return kv::fail(s);
    int32_t pw = 0, ph = 0, bits = 0, size = 0;
    if (biDibInfo(reinterpret_cast<const uint8_t*>(image.data() + 1), (words - 1) * 8, &pw, &ph, &bits, &size) != 0)
        return kv::fail(3005);
    double inverse[12];
    if (!kv::output::invertFrame(frame, inverse)) return kv::fail(2);
    *idCount = 0;
    // The count was just set to 0, which makes this call register the tiles. A failure has already
    // gone through kv::fail and is returned as it is.
    if (const int32_t s = biTextureTiles(dimension, image.data(), words, pw, ph, texture, inverse, width, height, out,
                                         capacity, length, ids, idCapacity, idCount))
        return s;
    // Follows the registration because it looks the texture up by name. Its status 6 would come
    // out as 6009.
    if (const int32_t s = biStoreTexturePicture(image.data(), words, path, texture); s != 0)
        return kv::fail(s * 1000 + 9);
    return azerr = 0;
}

int32_t biPlaceImage(const char* texture, const double* image, int32_t words, int32_t window, double* out,
                     int32_t capacity, int32_t* length)
{
    if (!texture || !image || words < 6 || !out || !length) return kv::fail(2);
    int32_t w = 0, h = 0, bits = 0, size = 0;
    if (const int32_t s = biDibInfo(reinterpret_cast<const uint8_t*>(image + 1), (words - 1) * 8, &w, &h, &bits, &size))
        return kv::fail(s * 1000 + 1);
    double inverse[12], W = 0, H = 0;
    // Not fitted: the picture keeps its pixel size and lies along the axes of the work plane.
    if (const int32_t s = placement(window, w, h, false, inverse, &W, &H)) return kv::fail(s);
    // The ids are needed only while the stream is written, which carries them in its texture
    // elements; the caller does not get the list.
    std::vector<int32_t> ids(kPlacedTileIds, 0);
    int32_t count = 0;
    // The window given decides the figure's dimension, as the current one would.
    int32_t kind = 0;
    awGetWinKind(window, &kind);
    return biTextureTiles(kind == 1 || kind == 2 ? 1 : 3, image, words, w, h, texture, inverse, W, H, out, capacity,
                          length, ids.data(), kPlacedTileIds, &count);
}

int32_t biPlaceImageFile(const char* path, const char* texture, double* out, int32_t capacity, int32_t* length)
{
    if (!path || !texture || !out || !length) return kv::fail(2);
    // A path that begins with a blank selects the clipboard; an empty path is still treated as a
    // file.
    const bool clipboard = path[0] == ' ';
    std::vector<double> image;
    int32_t words = 0;
    if (const int32_t s = clipboard ? pastedPicture(&image, &words) : filePicture(path, &image, &words))
        return kv::fail(s);
    int32_t w = 0, h = 0, bits = 0, size = 0;
    if (biDibInfo(reinterpret_cast<const uint8_t*>(image.data() + 1), (words - 1) * 8, &w, &h, &bits, &size) != 0)
        return kv::fail(clipboard ? 1007 : 3005);
    int32_t window = 0;
    awGetCurWin(&window);
    double inverse[12], W = 0, H = 0;
    // Pictures from the clipboard are fitted here just like those from files.
    if (const int32_t s = placement(window, w, h, true, inverse, &W, &H)) return kv::fail(s);
    std::vector<int32_t> ids(kPlacedTileIds, 0);
    int32_t count = 0;
    // Dimension 0 leaves flat or spatial to the current window, the same one the placement used.
    if (const int32_t s = biTextureTiles(0, image.data(), words, w, h, texture, inverse, W, H, out, capacity, length,
                                         ids.data(), kPlacedTileIds, &count))
        return s;
    // A pasted picture has no file whose bytes it could keep.
    if (const int32_t s = biStoreTexturePicture(image.data(), words, clipboard ? "" : path, texture))
        return kv::fail(s * 1000 + 9);
    return azerr = 0;
}

}  // extern "C"

namespace kv::output {

int32_t placeImageInWindow(double* image, int32_t words, int32_t window, double* out, int32_t capacity, int32_t* length)
{
    std::vector<std::string> names;
    const MaterialsApi& materials = kv::materials::api();
    char name[32];
    // Collects names by index until the call returns a negative length.
    for (int32_t i = 0;; ++i) {
        const int32_t n = materials.textureName(i, name, int32_t(sizeof name) - 8);
        if (n < 0) break;
        // The length is clamped to the room offered, so the string never reads beyond the 24
        // characters the call was allowed.
        names.emplace_back(name, size_t(std::clamp(n, 0, int32_t(sizeof name) - 8)));
    }
    // The new name is chosen in view of all those collected. The temporary string lives until the
    // whole call is over, so the pointer holds that long.
    return biPlaceImage(kv::db::nextTextureName(names).c_str(), image, words, window, out, capacity, length);
}

}  // namespace kv::output
