// The POV-Ray run: the settings file, the renderer's lookup, its start and
// the wait, and the render of a window into a picture buffer.
#include "materials/pov.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/imageread.h"
#include "forms/messages.h"
#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "kvsys/process.h"
#include "kvui/gl.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "materials/povset.h"
#include "shell/config.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace kv::materials {
namespace {

constexpr int32_t kViewClass3d = 2;
// Longest TEMPORARY value accepted, in characters. keyValue fails beyond it, and both the render
// and the renderer's start then stop before a file is written.
constexpr int32_t kTemporaryCapacity = 255;
constexpr int32_t kDefaultTimeout = 300;
// A tenth of a second between two looks at the child, so waiting paints are dispatched about ten
// times a second during a render.
constexpr long kPollNanoseconds = 100'000'000;

// A negative length means the string ends at its NUL; a null pointer gives an empty string
// whatever the length.
std::string text(const char* s, int32_t length)
{
    if (s == nullptr) return {};
    return length < 0 ? std::string(s) : std::string(s, static_cast<size_t>(length));
}

// The value of a key; false when it does not fit in capacity.
bool keyValue(const char* key, int32_t capacity, std::string& out)
{
    std::string buffer(static_cast<size_t>(capacity), '\0');
    int32_t length = 0;
    // The global status is put back after the lookup, so that an absent key, which callers treat
    // as an ordinary case, leaves no error behind.
    const int32_t saved = azerr;
    const int32_t r = system_file_path(key, static_cast<int32_t>(std::char_traits<char>::length(key)), buffer.data(),
                                       capacity, &length);
    azerr = saved;
    if (r != 0) return false;
    out.assign(buffer.data(), static_cast<size_t>(std::clamp(length, 0, capacity)));
    return true;
}

bool executableFile(const std::string& path)
{
    // The regular-file test is needed beside X_OK, because a folder with search permission passes
    // access() too.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Deletes one work file by its exact name: a name with a wildcard is never
// handed to the pattern delete, which would take every file it matches.
void removeWorkFile(const std::string& programPath)
{
    if (programPath.find_first_of("*?") == std::string::npos) {
        const int32_t saved = azerr;
        m_aicdel(programPath.c_str());
        azerr = saved;
        return;
    }
    // Here the name is taken literally, wildcards included. The error_code overload does not throw
    // on a file-system error, and a file that is already gone counts as no error.
    std::error_code ec;
    std::filesystem::remove(kvsys::resolve(programPath), ec);
}

// Window messages other than paints stay queued while the renderer runs.
void letPaintsThrough()
{
    kvui::Msg msg{};
    // The bound of 64 returns control to the wait loop even when a window keeps asking for
    // repaints; what is left is taken at the next poll.
    for (int i = 0; i < 64 && kvui::peekMessage(&msg, nullptr, kvui::WM_PAINT, kvui::WM_PAINT, kvui::PM_REMOVE); ++i)
        kvui::dispatchMessage(&msg);
}

// Monotonic seconds.
double now()
{
    // The monotonic clock does not jump when the system time is set, so the deadline in
    // bcStartPovRay keeps its length.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int32_t fail(int32_t status)
{
    azerr = status;
    return status;
}

}  // namespace

std::string povAbsolutePath(const std::string& programPath)
{
    // A name with a colon or a leading slash counts as absolute and is returned unchanged. Others
    // are joined to the program folder and normalised: with the folder /prog, the native name
    // a/../tmp/x.pov becomes /prog/tmp/x.pov.
    const std::string native = kvsys::nativePath(programPath);
    if (native.find(':') != std::string::npos || (!native.empty() && native.front() == '/')) return native;
    std::filesystem::path p = std::filesystem::path(kvsys::programFolder()) / native;
    std::string out = p.lexically_normal().string();
    // A folder keeps its closing separator.
    if (!native.empty() && native.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

// Seconds the renderer may run; 0 switches the limit off, as bcStartPovRay compares the deadline
// for positive values alone. Anything malformed falls back to the default: "90" gives 90, "90s"
// and "-1" give 300.
int32_t povTimeout()
{
    std::string value;
    if (!keyValue("POVTIMEOUT", 32, value) || value.empty()) return kDefaultTimeout;
    char* end = nullptr;
    const long seconds = std::strtol(value.c_str(), &end, 10);
    // The upper bound, 366 days or 31,622,400 seconds, keeps the cast to int32 from overflowing.
    if (end == value.c_str() || *end != '\0' || seconds < 0 || seconds > 86400L * 366) return kDefaultTimeout;
    return static_cast<int32_t>(seconds);
}

namespace {

// The messages of the render command, by the render's result.
constexpr int32_t kNotAView = 4310, kNoRenderer = 4311, kRendererFailed = 4312, kNoPicture = 4313, kNoScene = 4314;

// The rendered picture over window n's view until its next repaint.
void showPicture(int32_t n, const double* dib)
{
    // The picture starts with a 40-byte bitmap header: size, width, height, then planes and bit
    // depth sharing one int32. The depth is the upper half: 24 * 65536 + 1 shifted right by 16
    // gives 24. A negative height, meaning top-down rows, is refused below.
    int32_t head[4] = {};
    std::memcpy(head, dib, sizeof head);
    const int32_t width = head[1], height = head[2], bits = head[3] >> 16;
    if (width <= 0 || height <= 0 || (bits != 24 && bits != 32)) return;
    awSelectGL(n, 0);
    // The attribute stack saves the switches changed below but not the contents of the matrices,
    // which is why awLoadViewMatrices has to follow glPopAttrib.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per picture pixel with the origin at the lower left, so the raster position (0, 0)
    // is the first pixel of the bottom row.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2i(0, 0);
    // Rows bottom up and padded to 4 bytes, as the bitmap holds them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(width, height, bits == 32 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE,
                 reinterpret_cast<const unsigned char*>(dib) + 40);
    glPopAttrib();
    awLoadViewMatrices(n);
    kvui::SwapBuffers(kv::view::table().awWinDC[size_t(n - 1)]);
}

}  // namespace

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// Returns 0, or 1 when ini is null or the file cannot be opened, written in full or closed. The
// picture size comes from the shared settings, so bcPovRender must store it there before this
// runs.
int32_t bcWritePovBoot(const char* scene, int32_t sceneLength, const char* picture, int32_t pictureLength,
                       const char* ini)
{
    if (ini == nullptr) return 1;
    const PovOutputSettings& s = povSettings();
    std::string t;
    t += "Input_File_Name=" + povAbsolutePath(text(scene, sceneLength)) + "\r\n";
    t += "Width=" + std::to_string(s.renderWidth) + "\r\n";
    t += "Height=" + std::to_string(s.renderHeight) + "\r\n";
    t += "Quality=" + std::to_string(s.quality) + "\r\n";
    // Mode 2 is the transparent background: cvWritePovScene writes no background statement for it,
    // and the alpha channel is asked for here.
    if (s.backgroundMode == 2) t += "Output_Alpha=on\r\n";
    // N selects PNG output, which matches the work.png that bcPovRender names and reads back.
    t += "Output_File_Type=N\r\n";
    t += "Output_File_Name=" + povAbsolutePath(text(picture, pictureLength)) + "\r\n";
    if (s.antiAlias > 0) {
        char a[64];
        // The threshold is written with two decimals, so 0.3 becomes +A0.30; zero or less leaves
        // the switch out.
        std::snprintf(a, sizeof a, "+A%-.*f\r\n", 2, static_cast<double>(s.antiAlias));
        t += a;
    }
    std::FILE* f = std::fopen(kvsys::resolve(ini).c_str(), "wb");
    if (f == nullptr) return 1;
    const bool written = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    // fclose stands first so that the file is closed after a short write too, and so that an error
    // in flushing the buffer counts as a failure.
    return std::fclose(f) == 0 && written ? 0 : 1;
}

// Tries the POVRAY key, then the search path; a configured name that is not an executable file
// falls through to the search. Status 2 means none was found, 1 that it does not fit. The path is
// written without a closing NUL, so callers must go by length.
int32_t bcFindPovRay(char* path, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    std::string found;
    std::string configured;
    if (keyValue("POVRAY", 260, configured) && !configured.empty()) {
        const std::string candidate = povAbsolutePath(configured);
        if (executableFile(candidate)) found = candidate;
    }
    if (found.empty()) found = kvsys::findOnPath("povray");
    if (found.empty()) return fail(2);
    if (path == nullptr || capacity < 0 || found.size() > static_cast<size_t>(capacity)) return fail(1);
    std::copy(found.begin(), found.end(), path);
    if (length) *length = static_cast<int32_t>(found.size());
    return 0;
}

// Returns 1 when the settings file cannot be prepared, and 2 when the renderer is missing, does
// not start or exceeds the timeout. 0 says that the child is no longer running, not that it
// succeeded: its exit code is not looked at, and bcPovRender finds a failed run by the picture it
// cannot read.
int32_t bcStartPovRay(const char* scene, int32_t sceneLength, const char* picture, int32_t pictureLength)
{
    std::string folder;
    if (!keyValue("TEMPORARY", kTemporaryCapacity, folder)) return 1;
    // The name is appended directly, so the TEMPORARY value has to end with its separator.
    const std::string ini = folder + "povboot.ini";
    if (bcWritePovBoot(scene, sceneLength, picture, pictureLength, ini.c_str()) != 0) return 1;
    std::string renderer(4096, '\0');
    int32_t length = 0;
    // bcFindPovRay sets azerr when it fails; the old value is put back because this function
    // reports by its result.
    const int32_t saved = azerr;
    if (bcFindPovRay(renderer.data(), static_cast<int32_t>(renderer.size()), &length) != 0) {
        azerr = saved;
        removeWorkFile(ini);
        return 2;
    }
    // Cuts the 4096-byte buffer to the returned length; otherwise the program name would carry
    // trailing NULs.
    renderer.resize(static_cast<size_t>(length));
    // The renderer runs in the temporary folder: the packaged renderer
    // writes only below its current folder and the shared temporary one.
    const std::string native = kvsys::resolve(ini);
    const std::string iniPath = std::filesystem::absolute(native).lexically_normal().string();
    const std::string workFolder = std::filesystem::path(iniPath).parent_path().string();
    const std::string log = (std::filesystem::path(workFolder) / "povray.log").string();
    kvsys::ChildProcess child;
    if (kvsys::startProcess(renderer, {renderer, "-D", iniPath}, child, log, workFolder) != 0) {
        removeWorkFile(ini);
        return 2;
    }
    const int32_t timeout = povTimeout();
    const double until = now() + timeout;
    while (kvsys::processRunning(child) == 1) {
        if (timeout > 0 && now() >= until) {
            kvsys::killProcess(child, true);
            kvsys::waitProcess(child);
            return 2;
        }
        letPaintsThrough();
        const timespec pause{0, kPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    return 0;
}

// The capacity and *size count 8-byte words, not bytes. Status 1 is a wrong window or no temporary
// folder, 2 a failed renderer, 3 no readable picture, 4 a scene file that could not be written, 5
// another scene failure.
int32_t bcPovRender(int32_t n, int32_t width, int32_t height, double* buffer, int32_t capacity, int32_t* size)
{
    if (size) *size = 0;
    if (awViewClass(n) != kViewClass3d) return fail(1);
    std::string folder;
    if (!keyValue("TEMPORARY", kTemporaryCapacity, folder)) return fail(1);
    // The same absolute names everywhere, so that what is written, deleted
    // and read back is what the renderer is told, whatever the current folder.
    const std::string scene = kvsys::programPath(povAbsolutePath(folder + "work.pov"));
    const std::string picture = kvsys::programPath(povAbsolutePath(folder + "work.png"));
    // Clears both work files and sets the status last. On success they stay in the temporary
    // folder.
    auto failWith = [&](int32_t status) {
        removeWorkFile(scene);
        removeWorkFile(picture);
        return fail(status);
    };
    removeWorkFile(scene);
    azerr = 0;
    if (cvWritePovScene(n, scene.c_str(), static_cast<int32_t>(scene.size())) != 0) return failWith(azerr == 1 ? 4 : 5);
    // These are the shared settings, not a copy: bcWritePovBoot reads the size from them, and the
    // values remain set after the render.
    PovOutputSettings& s = povSettings();
    s.renderWidth = width;
    s.renderHeight = height;
    // An old picture must go before the renderer starts, or a run that produces nothing would pass
    // off the previous result as its own.
    removeWorkFile(picture);
    if (bcStartPovRay(scene.c_str(), static_cast<int32_t>(scene.size()), picture.c_str(),
                      static_cast<int32_t>(picture.size())) != 0)
        return failWith(2);
    int32_t words = 0;
    const int32_t saved = azerr;
    const int32_t r = buffer != nullptr && capacity > 0 ? biReadPicFile(picture.c_str(), buffer, capacity, &words) : 1;
    azerr = saved;
    if (r != 0 || words <= 0 || words > capacity) return failWith(3);
    if (size) *size = words;
    azerr = 0;
    return 0;
}

void cvPovRenderCommand(void)
{
    // The current window when it is a perspective or axonometric one, else
    // the first such window.
    int32_t n = 0;
    awGetCurWin(&n);
    if (awViewClass(n) != kViewClass3d) {
        std::vector<int32_t> list(kv::view::kWindows);
        int32_t count = 0, cursor = 0;
        awEnumWins8(list.data(), static_cast<int32_t>(list.size()), &count, &cursor);
        n = 0;
        for (int32_t i = 0; i < std::clamp(count, 0, kv::view::kWindows) && n == 0; ++i)
            if (awViewClass(list[size_t(i)]) == kViewClass3d) n = list[size_t(i)];
    }
    if (n == 0) {
        azmShowError("cvPovRenderCommand", kNotAView, n);
        return;
    }
    const int32_t width = std::clamp(kv::view::clientWidth(n), 1, 8192);
    const int32_t height = std::clamp(kv::view::clientHeight(n), 1, 8192);
    // Room for the header and 4 bytes a pixel, in 8-byte words with two spare: 640 by 480 gives
    // 1,228,840 / 8 + 2 = 153,607. Rows of 24 bits padded to 4 bytes never need more than that.
    std::vector<double> picture(size_t(40 + 4 * int64_t{width} * height) / 8 + 2);
    int32_t size = 0;
    const int32_t r = bcPovRender(n, width, height, picture.data(), static_cast<int32_t>(picture.size()), &size);
    if (r == 0) {
        showPicture(n, picture.data());
        return;
    }
    int32_t message = kNoScene;
    if (r == 1) {
        message = kNotAView;
    } else if (r == 2) {
        char path[4096];
        int32_t length = 0;
        const int32_t saved = azerr;
        // The lookup is repeated to choose the message: a renderer that can be found must have
        // failed, otherwise none is installed. azerr is kept as the render left it.
        message = bcFindPovRay(path, sizeof path, &length) == 0 ? kRendererFailed : kNoRenderer;
        azerr = saved;
    } else if (r == 3) {
        message = kNoPicture;
    }
    azmShowError("cvPovRenderCommand", message, r);
}

}  // extern "C"
