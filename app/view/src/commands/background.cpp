// Window backgrounds: the textured rectangle placed by the fit, the image or
// registered texture behind it, the background list and the texture upload
// of an image record.
//
// Invariants
//  - A background that cannot be built leaves no list and no texture.
//  - The expansion's option 26 and the renderer's fill are put back.
//  - An image record is read only within the words its header gives.
#include "forms/messages.h"
#include "view/background.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "../internal.h"
#include "forms/guidance.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "forms/cells.h"
#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "materials/api.h"
#include "shell/api.h"
#include "view/funcpanel.h"
#include "view/glbind.h"
#include "view/reader.h"
#include "view/sessionrec.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

// Fit choice of each window, indexed by window number minus one: 0 stretches the picture, 1 covers
// the window, 2 shows the whole picture. awbtst changes it and awcbakBuild reads it, so a change
// shows only after a rebuild.
int32_t awWinBackFit[100] = {};

namespace kv::view {
namespace {

constexpr int32_t kRectWords = 47;
constexpr int32_t kPrimitiveWords = 1000;
constexpr int32_t kPictureCode = 110;

// Packs two 32-bit integers into the eight bytes of one double word, bit for bit. The result is
// not a number to calculate with.
double pair(int32_t a, int32_t b)
{
    const int32_t w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    return d;
}

// Takes the id by reference and zeroes it, so a second call does nothing and awcbakBuild knows it
// must allocate a new id.
void deleteList(int32_t& list)
{
    if (list != 0) ajDeleteLists(&list, 1);
    list = 0;
}

// The failure of a build: the window shows no background.
int32_t failed(int32_t n)
{
    awFreeWinLists(n);
    return kv::fail(1);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Writes the rectangle as tagged records for agExpand, with corner as its lower left point, a as
// its width and b as its height. The second half of each tag counts the words that follow it: the
// tag (25, 16) is followed by one pair, four corners of three doubles and a normal, 1 + 12 + 3 =
// 16. Any change to a record must keep its count and kRectWords in step, since the capacity is
// checked only once, at the top.
int32_t awBackRect(const double* corner, double a, double b, int32_t texture, double* buffer, int32_t capacity,
                   int32_t* length)
{
    if (length) *length = 0;
    if (!buffer || !corner || capacity < kRectWords) return kv::fail(1);
    const double x = corner[0], y = corner[1], z = corner[2];
    double* w = buffer;
    *w++ = pair(82, 1);
    *w++ = pair(texture, 0);
    *w++ = pair(83, 15);
    *w++ = pair(1, 0);
    for (const double v : {a, b, x, y, z, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) *w++ = v;
    *w++ = pair(84, 7);
    for (int k = 0; k < 7; ++k) *w++ = 0.0;
    *w++ = pair(72, 2);
    *w++ = pair(1, 0);
    *w++ = 0.0;
    *w++ = pair(25, 16);
    *w++ = pair(8, 12);
    for (const double v : {x, y, z, x + a, y, z, x + a, y + b, z, x, y + b, z}) *w++ = v;
    for (const double v : {0.0, 0.0, 1.0}) *w++ = v;
    *w++ = pair(82, 0);
    // The total is always 47 words, equal to kRectWords.
    if (length) *length = static_cast<int32_t>(w - buffer);
    return 0;
}

// Places the picture in the square from -1 to 1 that spans the window, where aw and ah are the
// window's size and pw and ph the picture's. Only the x and y of corner are written. Fit 0, or a
// size that is not positive, stretches the picture over the whole square.
void awBackPlacement(int32_t fit, double aw, double ah, double pw, double ph, double* corner, double* size)
{
    corner[0] = corner[1] = -1;
    size[0] = size[1] = 2;
    if (fit == 0 || !(aw > 0) || !(ah > 0) || !(pw > 0) || !(ph > 0)) return;
    const bool tall = ah / aw > ph / pw;
    // Here the height fills the window and the width follows the picture's proportions; the other
    // branch does the reverse. Take a 200 by 100 window and a 100 by 100 picture, so tall is
    // false. Fit 2 comes here with x = -0.5 and width 1, leaving bands at the sides. Fit 1 goes
    // below with y = -2 and height 4, so the top and bottom are cut off.
    if ((fit == 1 && tall) || (fit == 2 && !tall)) {
        const double x = -(pw * ah) / (aw * ph);
        corner[0] = x;
        size[0] = -2 * x;
    } else {
        const double y = -(aw * ph) / (pw * ah);
        corner[1] = y;
        size[1] = -2 * y;
    }
}

// Builds the window's background list in two stages: first the texture for the mode, then the
// rectangle that carries it. A missing window or a mode of 0 or below returns 0 and leaves an
// existing list alone; an active mode with an empty name deletes the list.
int32_t awcbakBuild(int32_t n)
{
    if (!exists(n)) return 0;
    const int i = n - 1;
    char name[261] = {};
    int32_t mode = 0, length = 0;
    if (awGetBackImage(n, &mode, name, 260, &length) != 0 || mode <= 0) return 0;
    length = std::clamp(length, 0, 260);
    name[length] = '\0';
    WindowTable& t = T();
    int32_t& list = t.backList[i];
    // The sign tells the two kinds apart. A negative value is a display list made here for an
    // image file, and a positive one is a texture record of the library, which must not be deleted
    // as a list.
    int32_t& texture = t.backTex[i];
    awSelectGL(n, 0);
    double pw = 0, ph = 0;
    if (mode == 1) {
        if (length == 0) {
            deleteList(list);
            return 0;
        }
        int32_t width = 0, height = 0, bits = 0, rowBytes = 0, dibBytes = 0;
        if (kv::view::imageHooks().biImageInfo(name, &width, &height, &bits, &rowBytes, &dibBytes) != 0 || width <= 0 ||
            height <= 0 || dibBytes <= 0)
            return failed(n);
        std::vector<double> image;
        try {
            // The size is in double words: the image bytes divided by eight, plus 16 spare words
            // for the record header and rounding.
            image.assign(static_cast<size_t>(dibBytes) / 8 + 16, 0.0);
        } catch (const std::bad_alloc&) {
            return failed(n);
        }
        int32_t words = 0;
        if (kv::view::imageHooks().biReadImage(name, image.data(), static_cast<int32_t>(image.size()), &words) != 0 ||
            words <= 1 || words > static_cast<int32_t>(image.size()))
            return failed(n);
        // awUploadImageTexture accepts only 24 and 32 bits, so an image with fewer has to be
        // converted here or it would be turned away there.
        if (bits < 24) {
            // Fewer than 24 bits: the image re-sampled to a 24-bit one first.
            try {
                image.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 8 + 64 + image.size());
            } catch (const std::bad_alloc&) {
                return failed(n);
            }
            const auto readImage = kv::materials::api().bcReadImage;
            if (!readImage || readImage(image.data(), static_cast<int32_t>(image.size()), &words, width, height) != 0)
                return failed(n);
        }
        // Zero or a library record cannot serve as a list id, so a new one is taken. A negative id
        // from an earlier file is used again.
        if (texture >= 0) {
            int32_t id = 0;
            awAllocRingIds(&id, 1);
            if (id == 0) return failed(n);
            texture = id;
        }
        awDropBackTexture(n);
        GLuint object = 0;
        glGenTextures(1, &object);
        if (object == 0) return failed(n);
        // Recorded before the upload, so that a later awDropBackTexture can find the object.
        t.backTexObject[i] = object;
        // The binding in force is read first and put back after the upload, so the caller's
        // texture state is kept.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, object);
        awUploadImageTexture(image.data(), static_cast<int32_t>(std::min<size_t>(image.size() * 8, INT32_MAX)));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        // This small list holds just the binding of the texture object. Its id goes into the
        // rectangle's records as the texture number, in the same place as a library record number.
        if (ajNewList(texture) != 0) return failed(n);
        glBindTexture(GL_TEXTURE_2D, object);
        ajEndList();
        pw = width;
        ph = height;
    } else {
        if (length == 0) {
            deleteList(list);
            return 0;
        }
        // Coming from an image file, the binding list is deleted; a library record number is
        // merely forgotten.
        if (texture < 0) deleteList(texture);
        texture = 0;
        int32_t record = 0, width = 0, height = 0;
        if (kv::materials::api().bcSelectTexDb() != 0 ||
            kv::materials::api().bcTexRecordByName(name, length, 0, &record) != 0 || record <= 0)
            return failed(n);
        texture = record;
        if (kv::materials::api().bcTexImageSize(record, &width, &height) != 0) return failed(n);
        pw = width;
        ph = height;
    }

    const auto& r = t.clientRect[i];
    // The client rectangle holds left, bottom, right and top with y growing downwards, so the
    // height is bottom minus top.
    const double aw = r[2] - r[0], ah = r[1] - r[3];
    double corner[3] = {-1, -1, 0}, size[2] = {2, 2};
    awBackPlacement(awWinBackFit[i], aw, ah, pw, ph, corner, size);
    double rect[kRectWords];
    int32_t rectWords = 0;
    awBackRect(corner, size[0], size[1], texture, rect, kRectWords, &rectWords);
    std::vector<double> primitives;
    try {
        primitives.assign(kPrimitiveWords, 0.0);
    } catch (const std::bad_alloc&) {
        return failed(n);
    }
    // Option 26 and the fill are changed just for the expansion. Both are set back before its
    // result is tested, so the failure path does not leave them altered.
    int32_t option26 = 0;
    agGetIntOption(26, &option26);
    agSetIntOption(26, 1);
    const double fill3[3] = {pair(72, 2), pair(3, 0), 0.0};
    const double fill1[3] = {pair(72, 2), pair(1, 0), 0.0};
    ajApplyFill(fill3);
    int32_t written = 0;
    const int32_t expanded = agExpand(rect, rectWords, primitives.data(), kPrimitiveWords, &written);
    ajApplyFill(fill1);
    agSetIntOption(26, option26);
    if (expanded != 0 || written <= 0 || written > kPrimitiveWords) return failed(n);

    // An id from an earlier build is kept and its list is recorded anew; only a window without one
    // takes a new id.
    if (list == 0) {
        awAllocRingIds(&list, 1);
        if (list == 0) return failed(n);
    }
    if (ajNewList(list) != 0) return failed(n);
    const bool threeD = t.viewOptions[i][kOptDisplay] == 3;
    // With both matrices set to identity, the coordinates from awBackPlacement map straight onto
    // the viewport, whatever the view is. Each push needs its pop further down, or the view's own
    // matrices would be lost.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With the depth test off, OpenGL writes no depth either, so the background cannot hide the
    // model drawn after it.
    glDisable(GL_DEPTH_TEST);
    if (threeD) glDisable(GL_LIGHTING);
    int32_t flags = 0;
    ajdcrt(primitives.data(), written, &flags);
    // Lighting is switched on again for display mode 3, where it was turned off above, and also
    // when view option 7 is 1.
    if (threeD || t.viewOptions[i][7] == 1) glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    ajEndList();
    return 0;
}

int32_t awSetBackground(int32_t n) { return awcbakBuild(n); }

// Clears the window's cell before deleting, so a repeated call does nothing.
void awDropBackTexture(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return;
    WindowTable& t = T();
    GLuint object = t.backTexObject[i];
    if (object == 0) return;
    t.backTexObject[i] = 0;
    // Deleting a texture needs a current context. If there is none, the window's own is made
    // current for the call and released again, so the caller finds none current, as before.
    if (kvui::wglGetCurrentContext()) {
        glDeleteTextures(1, &object);
    } else if (t.hglrc[i] && kvui::wglMakeCurrent(t.awWinDC[i], t.hglrc[i])) {
        glDeleteTextures(1, &object);
        kvui::wglMakeCurrent(nullptr, nullptr);
    }
}

// Loads the picture record into the texture bound by the caller. It returns without a word when
// the record does not fit its bounds, leaving that texture as it was. The argument room is the
// size of the buffer in bytes.
void awUploadImageTexture(void* record, int32_t room)
{
    if (!record || room < 8) return;
    const auto* words = static_cast<const double*>(record);
    int32_t head[2] = {0, 0};
    std::memcpy(head, words, sizeof head);
    // The header's count is the record's own word: the buffer bounds it.
    if (head[0] != kPictureCode || head[1] < 5 || head[1] > (room - 8) / 8) return;
    const auto* dib = reinterpret_cast<const uint8_t*>(words + 1);
    const size_t bytes = static_cast<size_t>(head[1]) * 8;
    int32_t headerSize = 0, width = 0, height = 0;
    int16_t bits = 0;
    std::memcpy(&headerSize, dib, 4);
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    std::memcpy(&bits, dib + 14, 2);
    const bool bottomUp = height > 0;
    // The most negative height has no positive counterpart: refused below.
    height = height < 0 && height != INT32_MIN ? -height : height;
    // The size limit also keeps the arithmetic in range: 16384 rows of 16384 pixels at 4 bytes are
    // 2^30 bytes, which fits even a 32-bit size_t.
    if (headerSize < 40 || static_cast<size_t>(headerSize) > bytes || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384 || (bits != 24 && bits != 32))
        return;
    const size_t step = static_cast<size_t>(bits / 8);
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and
    // (15 + 3) / 4 * 4 gives 16.
    const size_t row = (static_cast<size_t>(width) * step + 3) / 4 * 4;
    if (static_cast<size_t>(headerSize) + row * static_cast<size_t>(height) > bytes) return;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        // GL's first row is the bottom one.
        const int32_t from = bottomUp ? y : height - 1 - y;
        const uint8_t* src = dib + headerSize + row * static_cast<size_t>(from);
        uint8_t* dst = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, src += step, dst += 4) {
            // The bitmap stores blue, green, red, so the order is turned round. Alpha is set to
            // opaque, and a fourth source byte is ignored.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL's default minifying filter expects mipmaps. Only level 0 is loaded here, so without
    // this filter the texture would be incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// ---- the background panel (sub-window 21) -------------------------------------------------------

namespace kv::view {
namespace {

constexpr int32_t kPanel = 21;
constexpr int32_t kNameChars = 20;

// The state of one run of the background panel, made by awbtst on its stack. Changes are made here
// first; store passes them to the window's settings, rebuild remakes the list from those settings,
// and redraw shows it. That order matters, because awcbakBuild reads the stored settings and not
// this copy.
struct Panel {
    int32_t n = 0;
    // 1 is an image file and 2 a library texture. The negative value means that kind is switched
    // off but remembered; 0 means no kind is chosen.
    int32_t mode = 0;  // the window's background mode
    char file[261] = {};
    int32_t fileLength = 0;
    char tex[261] = {};
    int32_t texLength = 0;
    bool listAsked = false, listOpened = false;

    // Reads the mode and both names, not just the name in use, so that switching kinds can bring
    // the other one back. A name that cannot be read becomes empty.
    void load()
    {
        char ignored[261];
        int32_t length = 0;
        if (awGetBackImage(n, &mode, ignored, 260, &length) != 0) mode = 0;
        if (awGetBackImageName(n, 1, file, 260, &fileLength) != 0) fileLength = 0;
        if (awGetBackImageName(n, 2, tex, 260, &texLength) != 0) texLength = 0;
        file[fileLength] = tex[texLength] = '\0';
    }
    // Both names kept, then the mode with the name of its kind.
    void store()
    {
        // The error cell is put back at the end, so these three calls leave no trace in it.
        const int32_t saved = azerr;
        awSetBackImage(n, 1, file, fileLength);
        awSetBackImage(n, 2, tex, texLength);
        // A mode that is switched off still goes with the name of its own kind; mode 0 goes with
        // the texture name.
        const bool isFile = mode == 1 || mode == -1;
        awSetBackImage(n, mode, isFile ? file : tex, isFile ? fileLength : texLength);
        azerr = saved;
    }
    void radio(int32_t field, int32_t row, bool on, bool grey = false)
    {
        S().panelPicture(kPanel, 1, field, row, 1, grey ? (on ? "RBON2" : "RBOF2") : (on ? "RBON" : "RBOF"));
    }
    // Row 1 stands for no background and is lit for 0 and the negative modes too; row 2 is the
    // file and row 4 the texture.
    void choiceRadios()
    {
        radio(1, 1, mode <= 0);
        radio(1, 2, mode == 1);
        radio(1, 4, mode == 2);
    }
    void fitRadios()
    {
        const int32_t fit = awWinBackFit[n - 1];
        // Row r stands for fit r - 1. The buttons turn grey while the background is off, when
        // awbtst ignores presses on them as well.
        for (int32_t r = 1; r <= 3; ++r) radio(6, r, fit == r - 1, mode <= 0);
    }
    void boxed(int32_t field, int32_t fill, const char* text, int32_t length)
    {
        bxCellTextBoxed(kPanel, 1, field, 1, 1, fill, text, length, 1, 3, 1, 3);
    }
    void fileBox()
    {
        // The name after the last separator, at most 20 characters.
        int32_t start = fileLength;
        while (start > 0 && file[start - 1] != '\\' && file[start - 1] != '/') --start;
        boxed(3, 0, file + start, std::min(fileLength - start, kNameChars));
        // The cell of the register button is drawn with fill 1 when there is a file to register
        // and with 4 when there is none.
        boxed(5, fileLength > 0 ? 1 : 4, "↓取込", static_cast<int32_t>(std::strlen("↓取込")));
    }
    void texBox() { boxed(4, 0, tex, std::min(texLength, kNameChars)); }
    void rebuild() { awSetBackground(n); }
    void redraw() { awRedrawWin(n); }
};

// Compares the last four characters without regard to case, so .JPG passes but .jpeg and .tiff do
// not. registerTexture relies on this length when it cuts the extension off.
bool imageExtension(const char* path, int32_t length)
{
    if (length < 4) return false;
    char ext[5] = {};
    for (int k = 0; k < 4; ++k)
        ext[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[length - 4 + k])));
    return std::strcmp(ext, ".bmp") == 0 || std::strcmp(ext, ".jpg") == 0 || std::strcmp(ext, ".png") == 0 ||
           std::strcmp(ext, ".tif") == 0;
}

// A press on the image-file row or box: the file dialog unless a file is
// taken back at once.
// Switches the panel to background kind `want` (1 file, 2 texture) whose
// radio is `own`; the other kind's radio is `other`. True when the switch
// alone finished the press (the kind's name was there already).
bool switchKind(Panel& p, int32_t want, int32_t own, int32_t other, int32_t nameLength, bool onRadio)
{
    const int32_t old = p.mode;
    if (p.mode == want) return false;
    // The kinds are 1 and 2, so subtracting from 3 gives the other one.
    const int32_t otherKind = 3 - want;
    p.radio(1, own, true);
    const bool taken = p.mode == -want && nameLength > 0;
    p.radio(1, taken ? 1 : (old == otherKind || old == -otherKind ? other : 1), false);
    p.mode = want;
    // The new kind is stored at once, so it stays even if the user then cancels the choice of a
    // name.
    p.store();
    p.fitRadios();
    // False sends the caller on to ask for a name. That happens for a press on the name box, which
    // asks for a new choice, and for a radio press when the kind has no name yet.
    if (!onRadio || (!taken && nameLength <= 0)) return false;
    p.rebuild();
    p.redraw();
    return true;
}

void chooseFile(Panel& p, bool onRadio)
{
    const int32_t old = p.mode;
    if (switchKind(p, 1, 2, 4, p.fileLength, onRadio)) return;
    kv::view::guideHooks().guideShow(505);
    char folder[261] = {}, path[261] = {};
    int32_t length = 0;
    // The dialog starts in the folder kept under TEXBMP; if that cannot be read, the folder is
    // passed as an empty text.
    if (kv::shell::api().configValue("TEXBMP", 6, folder, sizeof folder - 1, &length) != 0 || length <= 0) length = 0;
    folder[length] = '\0';
    length = 0;
    if (S().imageFileDialog(folder, path, 260, &length) == 0 && length > 0 && length <= 259) {
        if (!imageExtension(path, length)) {
            azmShowError("awbtst", 3001, 1);
        } else {
            int32_t cut = length;
            while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/') --cut;
            // Only the folder part is kept, with its last separator, ready for the next dialog.
            kv::shell::api().setConfigValue("TEXBMP", 6, path, cut);
            std::memcpy(p.file, path, static_cast<size_t>(length));
            p.fileLength = length;
            p.file[length] = '\0';
            p.store();
            p.fileBox();
            p.rebuild();
            p.redraw();
            return;
        }
    }
    // Reached when the dialog gave no usable file. The mode has already moved from texture to
    // file, so the list is rebuilt; with an empty file name that removes it.
    if (old == 2 || old == -2) p.rebuild();
    p.redraw();
}

void chooseTexture(Panel& p, bool onRadio)
{
    const int32_t old = p.mode;
    if (switchKind(p, 2, 4, 2, p.texLength, onRadio)) return;
    // The mode has moved from file to texture, so the list is rebuilt to match before the user
    // picks from the texture list.
    if (old == 1 || old == -1) p.rebuild();
    p.redraw();
    // The texture list is requested once per run of the panel, even if opening it fails.
    // listOpened tells close whether there is a list to shut.
    if (!p.listAsked) {
        if (kv::materials::api().bcSelectTexDb() == 0 && kv::materials::api().bcOpenTexList() == 0) p.listOpened = true;
        p.listAsked = true;
    }
}

// The image file registered as a texture of the library ("テクスチャー登録").
void registerTexture(Panel& p)
{
    if (p.fileLength <= 0) return;
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    char name[261] = {};
    int32_t start = p.fileLength;
    while (start > 0 && p.file[start - 1] != '\\' && p.file[start - 1] != '/') --start;
    // Drops the folder and the four-character extension: C:\pic\wood.bmp has 15 characters and its
    // name starts at 7, so 15 - 7 - 4 leaves the 4 of wood.
    const int32_t nameLength = std::max(p.fileLength - start - 4, 0);
    std::memcpy(name, p.file + start, static_cast<size_t>(nameLength));
    const bool step = kv::shell::api().undoBegin("テクスチャー登録") == 0;
    // Shared by the failure exits below: it undoes the step if one was begun, shows the message
    // and puts the cursor back. The panel's names and mode are not changed before the last of
    // these exits.
    const auto abort = [&](int32_t message) {
        if (step) kv::shell::api().undoAbort();
        azmShowError("awbtst", message, 1);
        mySetCursorShape(cursor);
    };
    // An open texture list means the texture library was already selected in chooseTexture, so the
    // call is skipped.
    if (!p.listOpened && kv::materials::api().bcSelectTexDb() != 0) return abort(13001);
    int32_t record = 0;
    if (kv::materials::api().bcTexRecordByName(name, nameLength, 1, &record) != 0 || record <= 0) return abort(13001);
    int32_t width = 0, height = 0, bits = 0, rowBytes = 0, dibBytes = 0;
    if (kv::view::imageHooks().biImageInfo(p.file, &width, &height, &bits, &rowBytes, &dibBytes) != 0 || dibBytes <= 0)
        return abort(3001);
    std::vector<double> image;
    try {
        image.assign(static_cast<size_t>(dibBytes) / 8 + 16, 0.0);
    } catch (const std::bad_alloc&) {
        return abort(3001);
    }
    int32_t words = 0;
    if (kv::view::imageHooks().biReadImage(p.file, image.data(), static_cast<int32_t>(image.size()), &words) != 0 ||
        words <= 1 || words > static_cast<int32_t>(image.size()) ||
        kv::materials::api().bcPutTexImage(record, image.data(), words) != 0)
        return abort(3001);
    kv::materials::api().BCZBDP();
    if (step) kv::shell::api().undoEnd();
    // The file now lives in the library, so the file name is emptied and its box redrawn. If the
    // window used the file, the mode moves to the texture of the same name, and a background that
    // was off stays off: -1 becomes -2.
    p.fileLength = 0;
    p.file[0] = '\0';
    p.fileBox();
    if (p.mode == 1 || p.mode == -1) {
        if (p.mode == 1) {
            p.mode = 2;
            p.radio(1, 2, false);
            p.radio(1, 4, true);
        } else {
            p.mode = -2;
        }
        std::memcpy(p.tex, name, static_cast<size_t>(nameLength));
        p.texLength = nameLength;
        p.tex[nameLength] = '\0';
        p.store();
        p.texBox();
        p.rebuild();
        p.redraw();
    } else {
        p.store();
    }
    mySetCursorShape(cursor);
}

}  // namespace
}  // namespace kv::view

// Runs the background panel for the window in source until it is closed. The event cell gets -1
// when the panel is dismissed or fails. Otherwise it keeps the event that ended the panel, so the
// caller can act on it.
int32_t awbtst(int32_t* source, int32_t* event, double* point)
{
    int32_t eventCell = 0;
    if (!event) event = &eventCell;
    // While a rotation is running, or with input option 2 set to 1, the panel does not open and
    // the event cell is left alone.
    if (S().rotationRunning() != 0 || S().inputOption(2) == 1) return 0;
    const int32_t n = source ? *source : 0;
    if (!exists(n)) {
        *event = -1;
        return 0;
    }
    const int32_t busy = viewBusy;
    viewBusy = 1;
    Panel p;
    p.n = n;
    p.load();
    bool opened = false;
    // The exits after this point go through here. It shuts only what was opened, clears the
    // guidance and gives viewBusy back the value it had on entry, not simply 0.
    const auto close = [&](int32_t status) {
        if (opened) S().panelClose(kPanel);
        if (p.listOpened) kv::materials::api().bcCloseTexList();
        azmGuideClear();
        viewBusy = busy;
        if (status != 0) *event = -1;
        return status == 0 ? 0 : kv::fail(status);
    };
    // At the mouse for a popup command, else at the icon on the lower edge
    // of the drawing area.
    int32_t width = 0, height = 0;
    S().panelSize(kPanel, &width, &height);
    int32_t pos[2] = {0, clientHeight(n) - height};
    if (awCmdFromPopup == 1) {
        int32_t pane = 0;
        // The position of the popup event is moved 10 up and left, so the panel opens with the
        // mouse just inside its corner.
        S().eventPos(400 + n, &pane, &pos[0], &pos[1]);
        pos[0] -= 10;
        pos[1] -= 10;
    } else {
        int32_t iconHeight = 0;
        // A failed lookup only means the left edge is used, so the error it may leave is wiped
        // out.
        const int32_t saved = azerr;
        if (awStripItemPos(n, &pos[0], &iconHeight) != 0) pos[0] = 0;
        azerr = saved;
    }
    if (kvui::Hwnd canvas = T().canvasWnd[n - 1]) ajwClientToScreen(canvas, pos, 1, pos);
    if (S().panelMove(kPanel, pos[0], pos[1]) != 0) return close(2);
    if (S().panelOpen(kPanel) != 0) return close(3);
    opened = true;
    // The cells are filled before panelShow, so the panel appears with its contents in place.
    p.choiceRadios();
    p.fitRadios();
    p.fileBox();
    p.texBox();
    if (S().panelShow(kPanel) != 0) return close(3);

    for (;;) {
        kv::view::guideHooks().guideShow(3121);
        int32_t from = 0, e = 0;
        double at[3] = {0, 0, 0};
        awMenuInput(&from, &e, at);
        if (source) *source = from;
        *event = e;
        if (point) std::copy(at, at + 3, point);
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == kKeyEsc) {
                *event = -1;
                return close(0);
            }
        }
        if (e == 7) {
            *event = -1;
            return close(0);
        }
        // The event stays 999 here, so the caller learns that the input has ended instead of
        // seeing a plain dismissal.
        if (e == 999) return close(0);
        if (e == -1 || e == 10 || from < 0) continue;
        // While the texture list is open, events from other sources than the panel go to it first
        // and do not close the panel. Without this test, the check on the source further down
        // would end the panel at the first press in the list.
        if (p.listOpened && from != kPanel && from != 0) {
            // The texture list's own events.
            int32_t picked = 0;
            const bool open = kv::materials::api().BCZBPT(from, e, 1, &picked) != 0;
            if (picked > 0) {
                char name[261] = {};
                int32_t length = 0;
                if (m_a5gnam(picked, name, 260, &length) == 0 && length > 0) {
                    length = std::min(length, 259);
                    std::memcpy(p.tex, name, static_cast<size_t>(length));
                    p.texLength = length;
                    p.tex[length] = '\0';
                    p.store();
                    p.texBox();
                    p.rebuild();
                    p.redraw();
                }
            } else if (!open) {
                p.listOpened = false;
            }
            continue;
        }
        if (e == 3) {
            *event = -1;
            return close(0);
        }
        // A press outside the panel closes it and leaves source and event as they came, so the
        // caller can handle that press.
        if (from != kPanel) return close(0);
        if (e == 15) {
            *event = -1;
            return close(0);
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kPanel || pane != 1) continue;
        if ((field == 1 || field == 2) && row == 1) {
            if (p.mode >= 1) {
                p.radio(1, 1, true);
                p.radio(1, p.mode == 2 ? 4 : 2, false);
                // Negating the mode switches the background off but remembers its kind, and the
                // names stay, so switchKind can take it back later. No rebuild is needed, since
                // awcbakBuild does nothing for such a mode.
                p.mode = -p.mode;
                p.store();
                p.redraw();
                p.fitRadios();
            }
        } else if (((field == 1 || field == 2) && row == 2) || field == 3) {
            // Field 3 is the name box. The flag is false for it, so a press there opens the dialog
            // even when a file is already set.
            chooseFile(p, field != 3);
        } else if (((field == 1 || field == 2) && row == 4) || field == 4) {
            chooseTexture(p, field != 4);
        } else if (field == 5) {
            registerTexture(p);
        } else if ((field == 6 || field == 7) && row >= 1 && row <= 3 && p.mode >= 1) {
            // Pressing the fit already in force does nothing, which saves reading the image and
            // building the list again.
            if (row - 1 != awWinBackFit[n - 1]) {
                awWinBackFit[n - 1] = row - 1;
                p.fitRadios();
                p.rebuild();
                p.redraw();
            }
        }
    }
}
