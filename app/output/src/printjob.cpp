// The print and PDF job: the page cut into tiles no larger than the screen,
// each rendered offscreen by the window renderers and kept as a band file
// (method 0), or drawn through the vector renderer (method 2), or read back
// into one image or band images stretched onto the page (methods 1 and 3).
#include "output/printjob.h"

// Must stand before GL/gl.h is read, because the extension prototypes are declared only when this
// macro is already defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <vector>

#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvui/printer.h"
#include "graphics/render.h"
#include "materials/api.h"
#include "output/acp.h"
#include "output/bandplay.h"
#include "output/jobfolder.h"
#include "output/printprep.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "kvsys/debugout.h"
#include "shell/config.h"
#include "shell/script.h"
#include "view/boxcache.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/paperframe.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winslots.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/tables.h"

namespace kv::output {
namespace {

// Target of the next PDF job. While it is empty a PDF job still draws its bands, then ends with
// status 9.
std::string gPdfPath;
// Cleared at the start of every brpout call, before the arguments are checked, so a refused call
// leaves an empty report and not the one of the job before.
PrintJobReport gReport;

PrintJobHooks defaultHooks()
{
    PrintJobHooks h;
    h.sleep = [](int32_t ms) {
        timespec d{ms / 1000, (ms % 1000) * 1000000L};
        // A signal can cut nanosleep short. It then writes the remaining time into d, which is
        // also the request, so the loop sleeps just the rest. 1500 ms starts as 1 s and 500000000
        // ns.
        while (nanosleep(&d, &d) != 0) {
        }
    };
    h.retry = [](const std::string& text) {
        int32_t answer = 0;
        myMessageBox(text.c_str(), -1, 3, 3, 1, &answer);
        // Answer 1 means try again; any other answer ends the transfer as cancelled.
        return answer == 1;
    };
    h.message = [](const std::string& text) {
        if (b1Trace()) kvsys::debugOutput("box " + text + "\n");
        int32_t answer = 0;
        myMessageBox(text.c_str(), -1, 3, 1, 1, &answer);
    };
    h.debug = [](const std::vector<std::pair<std::string, std::string>>& lines) {
        // The debug file is written anew, then the channel goes back to the debugger.
        m_azsoflg(1);
        for (const auto& [name, value] : lines) m_azcout(name.c_str(), value.c_str());
        m_azsoflg(0);
    };
    return h;
}

// Builds the user's message for a failed job. Statuses 3 and 4 share one text, and the number is
// appended so that they can still be told apart. The system's error is added only for the three
// printer calls, 5 to 7, and only when there is one.
std::string failureText(int32_t st, int32_t lastError, const std::string& systemText)
{
    std::string t;
    switch (st) {
    case 1: t = "ファイルをオープンできません。ファイルがオープン中ではありませんか。 "; break;
    case 3:
    case 4: t = "印刷イメージ領域を獲得できません。印刷に失敗しました。"; break;
    case 5: t = "印刷エラー(StartDoc)。印刷に失敗しました。"; break;
    case 6: t = "印刷エラー(StartPage)。印刷に失敗しました。"; break;
    case 7: t = "印刷エラー(SetStretchBltMode)。印刷に失敗しました。"; break;
    case 8: t = "印刷でメモリエラー。印刷に失敗しました。"; break;
    default:
        t = "印刷でエラー。印刷に失敗しました。";
        // Statuses without a text of their own are shown as 9, so the number in the message agrees
        // with the general wording.
        st = 9;
        break;
    }
    t += "st = " + std::to_string(st);
    if ((st >= 5 && st <= 7) && lastError != 0) t += "\n(LastError:" + std::to_string(lastError) + ") " + systemText;
    return t.size() > 1023 ? t.substr(0, 1023) : t;
}

// The view extents of a window set to one rectangle of view coordinates.
void setExtents(int32_t n, const double* e, double scale)
{
    auto& t = kv::view::table();
    // Windows are numbered from 1 and the tables from 0. The four values run left, bottom, right,
    // top, the order used for areas and tiles throughout the job. Both entries are written before
    // the projection is built.
    t.viewExtents[static_cast<size_t>(n - 1)] = {e[0], e[1], e[2], e[3]};
    t.viewScale[static_cast<size_t>(n - 1)] = scale;
    awBuildProjection(n);
}

// Pixels of a window read back as a bottom-up 24-bit DIB (header first).
bool readDib(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, std::vector<double>& block)
{
    int32_t words = 0;
    // DIB rows are padded to a multiple of 4 bytes. A width of 5 takes 15 bytes and is stored in
    // 16; a width of 4 takes 12 and needs no padding. The 64-bit arithmetic keeps 3 * w from
    // overflowing.
    const int64_t stride = 4 * ((3 * int64_t{w} + 3) / 4);
    // The block is counted in doubles: 40 header bytes plus the rows, rounded up to 8, plus one
    // spare. For 5 by 2 pixels that is 72 bytes, so 9 doubles and the spare make 10.
    block.assign(static_cast<size_t>((40 + stride * h + 7) / 8 + 1), 0.0);
    return awReadPixelsDib(n, x, y, w, h, block.data(), static_cast<int32_t>(block.size()), &words) == 0;
}

// A DIB turned grey in place: each pixel's three bytes the weighted sum.
void greyDib(uint8_t* dib)
{
    int32_t w = 0, h = 0;
    std::memcpy(&w, dib + 4, 4);
    std::memcpy(&h, dib + 8, 4);
    const int64_t stride = 4 * ((3 * int64_t{w} + 3) / 4);
    for (int32_t r = 0; r < std::abs(h); ++r) {
        // Each row starts at its padded stride; running p on from the row before would take
        // padding bytes for pixels.
        uint8_t* p = dib + 40 + stride * r;
        for (int32_t c = 0; c < w; ++c, p += 3) {
            // DIB pixels are stored blue, green, red, hence the small weight first. The sum is
            // cut, not rounded: bytes 10, 20, 30 give 1.1 + 11.8 + 9 = 21.9, stored as 21.
            const auto g = static_cast<uint8_t>(0.11 * p[0] + 0.59 * p[1] + 0.3 * p[2]);
            p[0] = p[1] = p[2] = g;
        }
    }
}

int32_t stretchDib(kvui::HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* dib, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh)
{
    const auto* info = reinterpret_cast<const kvui::BITMAPINFO*>(dib);
    // The pixels are taken to follow the 40-byte header directly, so the image must be 24-bit
    // without a palette. The result goes back unchanged, as transferWithRetry compares it with the
    // number of lines expected.
    return kvui::StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, dib + 40, info, kvui::DIB_RGB_COLORS, kvui::SRCCOPY);
}

// Everything a job changes and puts back, in the order of its end.
struct Job {
    int32_t source = 0;
    kvui::HDC dc = nullptr;
    bool pdf = false;
    BrPrintSettings* settings = nullptr;
    int32_t method = 0, bandKind = 0;
    double pageMm[2] = {0, 0};
    int32_t device[2] = {0, 0};
    int32_t savedPixels[2] = {0, 0};
    double savedMm[2] = {0, 0}, savedPixelSize[2] = {0, 0};
    int32_t savedMarkList = 0;
    int32_t savedOutputState[2] = {0, 0};
    float savedFactor = 1.0f;
    // Colour 0 as it was before the job; it stays black here when the palette cannot be read.
    int32_t background[3] = {0, 0, 0};
    // True only while white stands in for colour 0, which lets the restore run twice without harm.
    bool backgroundChanged = false;
    // Window numbers of the job's clone and of its GL window; 0 means there is none to release.
    int32_t clone = 0, gl = 0;
    bool progressOpen = false;
    // 0 is success, 1 a PDF file that cannot be opened, 3 a failed read-back, 5 to 7 the printer
    // calls StartDoc, StartPage and SetStretchBltMode, 8 a failed capture or band, 9 other
    // failures, 10 cancelled, -1 no window. Once it is non-zero the tile loops stop.
    int32_t st = 0, lastError = 0;
    std::string systemText;
};

}  // namespace

// Marks, row by row, the tiles that some box touches; brpout takes those left at 0 as blank. Boxes
// hold x at 0 and 2 and y at 1 and 3, in view coordinates. A wrong 0 would lose drawing from the
// page while a wrong 1 only costs time, so whatever cannot be worked out counts as met.
std::vector<char> tilesMet(const std::vector<std::array<float, 4>>& boxes, double left, double top, double ux,
                           double uy, int32_t tw, int32_t th, int32_t rows, int32_t columns)
{
    constexpr double kReach = kTileReach;
    std::vector<char> met(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
    size_t unmet = met.size();
    // Without a usable grid every tile is met. The negated comparison also catches a NaN step,
    // which a test for equality with 0 would let through.
    if (!(std::fabs(ux) > 0) || !(std::fabs(uy) > 0) || tw <= 0 || th <= 0) return std::vector<char>(met.size(), 1);
    // The tiles from the first to the last whose pixels [lo, hi] meet, clamped.
    auto span = [](double a, double b, int32_t side, int32_t count, int32_t* first, int32_t* last) {
        // The ends may come in either order, since uy is negative when rows run down. Leaving
        // kReach aside, pixels 150 to 320 on tiles of 100 give tiles 1 to 3. The values stay
        // doubles until they are clamped, so a far-off box cannot overflow the integers.
        const double lo = std::floor((std::min(a, b) - kReach) / side),
                     hi = std::floor((std::max(a, b) + kReach) / side);
        if (hi < 0 || lo >= count) return false;
        *first = static_cast<int32_t>(std::max(lo, 0.0));
        *last = static_cast<int32_t>(std::min(hi, count - 1.0));
        return true;
    };
    for (const auto& b : boxes) {
        if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !std::isfinite(b[2]) || !std::isfinite(b[3]))
            return std::vector<char>(met.size(), 1);
        int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        // This inverts the tile grid in brpout: the edge of pixel p lies at left + (p - 0.5) * ux,
        // so adding 0.5 after the division gives p again. The two formulas must change together. A
        // box off the page in either direction marks nothing.
        if (!span((b[0] - left) / ux + 0.5, (b[2] - left) / ux + 0.5, tw, columns, &c0, &c1) ||
            !span((b[1] - top) / uy + 0.5, (b[3] - top) / uy + 0.5, th, rows, &r0, &r1))
            continue;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) {
                char& m = met[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
                // Counted down only at a tile's first mark; overlapping boxes would otherwise
                // bring the count to 0 too early and end the search with tiles unmarked.
                unmet -= m == 0 ? 1 : 0;
                m = 1;
            }
        if (unmet == 0) break;  // every tile met: the other boxes change nothing
    }
    return met;
}

// Reads one configured path and strips the blanks at its end. A failed lookup and an empty value
// both give an empty string, which callers take as not configured.
std::string printConfigValue(const char* key)
{
    char text[1025] = {};
    int32_t length = 0;
    if (system_file_path(key, static_cast<int32_t>(std::strlen(key)), text, 1024, &length) != 0 || length <= 0)
        return {};
    std::string s(text, static_cast<size_t>(length));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The settings file's name without folder and extension. Both kinds of slash separate folders and
// the cut is at the first dot, so "jobs/plan.v2.ini" gives "plan". A name that begins with a dot
// is left empty and falls back to KLV.
std::string printDocName()
{
    const char* f = b1ConfigTable().settingsFile;
    // The length is bounded by the field's size, so a name that fills the field without a
    // terminator is still read within it.
    std::string s(f, strnlen(f, sizeof b1ConfigTable().settingsFile));
    const size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const size_t dot = s.find('.');
    if (dot != std::string::npos) s.erase(dot);
    return s.empty() ? "KLV" : s;
}

// The one set of hooks in use, handed out by reference: a caller may replace single members, and
// the change holds for all later jobs until resetPrintJobHooks.
PrintJobHooks& printJobHooks()
{
    static PrintJobHooks h = defaultHooks();
    return h;
}

void resetPrintJobHooks() { printJobHooks() = defaultHooks(); }

const PrintJobReport& lastPrintJob() { return gReport; }

// Calls transfer up to three times with 5 seconds between, then asks the user; a yes waits 5
// seconds more and starts a new round. There is no limit on rounds: false comes back only when the
// user declines. The transfer is repeated whole, so it must be one that can be run again over its
// own partial result.
bool transferWithRetry(const std::function<int32_t()>& transfer, int32_t expected, int32_t x, int32_t y)
{
    for (;;) {
        int32_t got = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) printJobHooks().sleep(5000);
            got = transfer();
            // Only the exact line count is success; 0, an error value or a partial copy all lead
            // to another attempt.
            if (got == expected) return true;
        }
        const std::string text = "印刷ビジー中 sx = " + std::to_string(x) + ", sy = " + std::to_string(y) +
                                 ", dy2 = " + std::to_string(expected) + ", linecnt = " + std::to_string(got) +
                                 "： 再試行(15秒後) or キャンセル";
        if (!printJobHooks().retry(text)) return false;
        printJobHooks().sleep(5000);
    }
}

}  // namespace kv::output

using namespace kv::output;

extern "C" {

void brSetPdfPath(const char* path)
{
    // Kept absolute: the job works in the output folder.
    std::error_code ec;
    gPdfPath = path && *path ? std::filesystem::absolute(path, ec).string() : "";
}
// The pointer belongs to gPdfPath and holds only until the path is set again.
const char* brGetPdfPath(void) { return gPdfPath.c_str(); }

// Prints a rectangle of window pixels, given as x, y, width, height. It works out the print scale
// and the area in view coordinates, leaves the scale in the global brPrintScale, and hands the
// area to brpout, which reads the scale from there. A null dc takes the page size from the paper
// settings and makes a PDF. Returns 1 when no scale or area can be formed.
int32_t brPrintArea(int32_t window, kvui::HDC dc, const int32_t* rect)
{
    if (!rect || kv::view::slotOf(window) < 0) return 1;
    const BrPrintSettings* s = brPrintSettings();
    double pageW = 0, pageH = 0;
    if (dc) {
        pageW = kvui::GetDeviceCaps(dc, kvui::HORZSIZE);
        pageH = kvui::GetDeviceCaps(dc, kvui::VERTSIZE);
    } else {
        double size[2] = {0, 0};
        if (brPaperSize(s->brPaperIndex, s->brPaperOrientation, size) != 0) return 1;
        // brPaperSize answers the height first and the width second.
        pageW = size[1];
        pageH = size[0];
    }
    const int32_t px[4] = {rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]};
    double v[6] = {};
    // Two corners go in and three coordinates for each come out, so the second corner starts at
    // v[3].
    awPixelsToView(window, px, 2, v);
    const double x0 = v[0], y0 = v[1], x1 = v[3], y1 = v[4];
    if (awGetProjection(window) == 1) {
        const double across = std::fabs(x0 - x1), down = std::fabs(y0 - y1);
        // The shorter side of the rectangle sets the scale. A 100 by 200 pixel rectangle covering
        // 50 by 100 units on a 210 by 297 mm page gives 210 / 50 = 4.2; the page then shows the
        // full 50 across and 297 / 4.2, about 70.7, down.
        if (rect[2] < rect[3]) {
            if (!(across > 0)) return 1;
            brPrintScale = pageW / across;
        } else {
            if (!(down > 0)) return 1;
            brPrintScale = pageH / down;
        }
    } else {
        // In other projections the window's own scale is kept and the rectangle only decides the
        // centre.
        brPrintScale = kv::view::table().viewScale[static_cast<size_t>(window - 1)];
    }
    // The page shows the area at the print scale both ways: the side that
    // does not fit is grown (or cut) about the rectangle's centre, so that
    // nothing is stretched to the paper's proportions.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double halfW = pageW / brPrintScale / 2, halfH = pageH / brPrintScale / 2;
    // Stops a zero, negative or NaN scale here: a scale of 0 makes the halves infinite, and no
    // page grid could be laid over such an area.
    if (!(halfW > 0) || !(halfH > 0) || !std::isfinite(halfW) || !std::isfinite(halfH)) return 1;
    const double area[4] = {cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    return brpout(window, dc, area);
}

}  // extern "C"

namespace kv::output {
namespace {

// Band n of the folder read as a 24-bit DIB; empty when missing or damaged.
std::vector<uint8_t> readBand(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const bool cpc = path.ends_with(".cpc"), acp = path.ends_with(".acp");
    if (cpc || acp) {
        // The file's first word is the band's size; the readers check it.
        uint8_t head[4] = {};
        if (!in.read(reinterpret_cast<char*>(head), 4)) return {};
        // The word is stored low byte first and is put together byte by byte, so the result does
        // not depend on the machine's byte order.
        const int32_t size =
            int32_t(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24);
        // The size must be more than a bare header and at most 1 GiB, so a damaged word cannot ask
        // for an enormous buffer.
        if (size <= 40 || size > (1 << 30)) return {};
        std::vector<uint8_t> dib(static_cast<size_t>(size));
        int32_t n = 0;
        const int32_t st =
            cpc ? brReadCpcBand(path.c_str(), dib.data(), size, &n) : brReadAcpBand(path.c_str(), dib.data(), size, &n);
        if (st != 0) return {};
        dib.resize(static_cast<size_t>(n));
        kvimage::DibLayout l;
        // stretchDib starts the pixels at byte 40, and playBands uses the height as a positive
        // line count. A band of any other layout is refused here rather than printed wrongly.
        if (!kvimage::dibLayout(dib.data(), dib.size(), &l) || l.bits != 24 || l.topDown || l.headerBytes != 40)
            return {};
        return dib;
    }
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kvimage::Bytes dib;
    if (kvimage::decode(file.data(), file.size(), &dib) != kvimage::Status::ok) return {};
    kvimage::DibLayout l;
    if (!kvimage::dibLayout(dib.data(), dib.size(), &l) || l.bits != 24 || l.topDown || l.headerBytes != 40) return {};
    return std::vector<uint8_t>(dib.begin(), dib.end());
}

// The bands of a method-0 job stretched onto the page: 0, 9 a band missing
// or unreadable, 10 cancelled at the busy prompt.
int32_t playBands(kvui::HDC dc, const std::string& folder, const char* kind, int32_t rows, int32_t columns,
                  double factor)
{
    // n counts tiles along each row and then down, the order in which brpout numbers its band
    // files; a different order would shuffle the page.
    int32_t y = 0, n = 0;
    for (int32_t j = 0; j < rows; ++j) {
        int32_t x = 0, rowHeight = 0;
        for (int32_t k = 0; k < columns; ++k, ++n) {
            std::string path = folder + "/tmp" + std::to_string(n) + "." + kind;
            // Each band gets a buffer of its own size.
            const std::vector<uint8_t> dib = readBand(path);
            if (dib.empty()) return 9;
            int32_t w = 0, h = 0;
            std::memcpy(&w, dib.data() + 4, 4);
            std::memcpy(&h, dib.data() + 8, 4);
            // From rendered pixels back to device pixels, cut to whole ones. With factor 2 a band
            // 1001 wide is drawn 500 wide, and as x advances by that same 500 the next band joins
            // it without a gap.
            const auto dw = static_cast<int32_t>(w / factor), dh = static_cast<int32_t>(h / factor);
            const bool done =
                transferWithRetry([&] { return stretchDib(dc, x, y, dw, dh, dib.data(), 0, 0, w, h); }, h, x, y);
            if (!done) {
                // The document is ended here, so the caller must not abort it again on 10.
                kvui::AbortDoc(dc);
                return 10;
            }
            x += dw;
            rowHeight = dh;
        }
        y += rowHeight;
    }
    return 0;
}

// The bands the running job left for brPrintBands, and what it made of them.
struct Playback {
    std::string folder, document;
    const char* kind = "bmp";
    int32_t rows = 0, columns = 0;
    double factor = 1.0;
    int32_t status = 0;
};
// Filled by brpout just before it calls brPrintBands and emptied right after. It is global because
// brPrintBands receives only the device context. With an empty folder the call answers status 9
// and prints nothing.
Playback gPlayback;

}  // namespace
}  // namespace kv::output

// Plays the waiting bands as one document of one page. The return value is 0 in every case; the
// outcome is in the playback's status, which brpout reads afterwards.
extern "C" int32_t brPrintBands(kvui::HDC dc)
{
    Playback& p = gPlayback;
    if (p.folder.empty() || p.rows <= 0 || p.columns <= 0) {
        p.status = 9;
        return 0;
    }
    kvui::DOCINFOA doc;
    doc.lpszDocName = p.document.c_str();
    if (kvui::StartDocA(dc, &doc) <= 0) {
        p.status = 5;
        return 0;
    }
    kvui::StartPage(dc);
    p.status = playBands(dc, p.folder, p.kind, p.rows, p.columns, p.factor);
    if (p.status == 0) {
        kvui::EndPage(dc);
        // Reached only when all bands are on the page; a missing or unreadable band drops the
        // whole document instead of printing part of it.
        kvui::EndDoc(dc);
    } else if (p.status != 10) {
        kvui::AbortDoc(dc);
    }
    return 0;
}

// Runs one job from start to finish. The area is left, bottom, right, top in view coordinates, at
// the scale in brPrintScale; a null dc means PDF. Returns 0 when done, 1 on failure and 10 when
// cancelled. Much of what it changes is global (screen metrics, palette, settings, working
// folder), so past the first checks the code must run on to the common ending and not return
// early.
extern "C" int32_t brpout(int32_t window, kvui::HDC dc, const double* area)
{
    Job j;
    j.source = window;
    j.dc = dc;
    j.pdf = dc == nullptr;
    j.settings = brPrintSettings();
    BrPrintSettings& set = *j.settings;
    gReport = PrintJobReport{};
    if (!area || kv::view::slotOf(window) < 0 || kv::view::table().frameWnd[static_cast<size_t>(window - 1)] == nullptr)
        return 1;

    // The folder of the last output: made when missing and made current.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path startFolder = fs::current_path(ec);
    if (const std::string out = printConfigValue("PDFFILE"); !out.empty()) {
        fs::create_directories(out, ec);
        // Creation errors are passed over, since this test decides: if the folder is not there the
        // job stays in the folder it started in.
        if (fs::is_directory(out, ec)) fs::current_path(out, ec);
    }

    // Device metrics, the mark-list switch and the settings the job forces.
    myScreenPixels(&j.savedPixels[0], &j.savedPixels[1]);
    myScreenSizeMm(&j.savedMm[0], &j.savedMm[1]);
    myPixelSize(&j.savedPixelSize[0], &j.savedPixelSize[1]);
    j.savedMarkList = ajGetMarkListSwitch();
    ajSetMarkListSwitch(0);
    // The user's choices are kept before the PDF branch overrides them in the shared settings, and
    // go back at the very end.
    j.method = set.brPrintMethod;
    j.bandKind = set.brBandKind;
    j.savedFactor = set.brResolutionFactor;

    if (j.pdf) {
        // A PDF is made from band files, so method 0 and band kind 1, the jpg one, are forced
        // whatever the user chose.
        set.brPrintMethod = 0;
        set.brBandKind = 1;
        double size[2] = {0, 0};
        brPaperSize(set.brPaperIndex, set.brPaperOrientation, size);
        j.pageMm[0] = size[1];
        j.pageMm[1] = size[0];
        // Millimetres to pixels: at 300 dpi a width of 210 mm gives 300 / 25.4 * 210 = 2480.3, cut
        // to 2480, and 297 mm gives 3507.
        j.device[0] = static_cast<int32_t>(set.brPdfDpi / 25.4 * j.pageMm[0]);
        j.device[1] = static_cast<int32_t>(set.brPdfDpi / 25.4 * j.pageMm[1]);
    } else {
        j.pageMm[0] = kvui::GetDeviceCaps(dc, kvui::HORZSIZE);
        j.pageMm[1] = kvui::GetDeviceCaps(dc, kvui::VERTSIZE);
        j.device[0] = kvui::GetDeviceCaps(dc, kvui::HORZRES);
        j.device[1] = kvui::GetDeviceCaps(dc, kvui::VERTRES);
    }
    // Read after the PDF branch, so this is the method in force; j.method still holds the user's
    // own.
    const int32_t method = set.brPrintMethod;
    const char* kind = set.brBandKind == 1 ? "jpg" : set.brBandKind == 2 ? "cpc" : set.brBandKind == 3 ? "acp" : "bmp";

    std::string name = printDocName();
    // A sheet shown in the window names the document.
    if (const int32_t sheet = awGetSheetNo(window); sheet != 0 && awViewServices().sheetName) {
        char text[260] = {};
        const int32_t length = awViewServices().sheetName(sheet, text, 259);
        // The reported length may exceed what the buffer holds, so it is limited to the 259
        // characters asked for.
        if (length > 0) name.assign(text, static_cast<size_t>(std::min(length, 259)));
    }
    PrintJob values;
    values.colourMode = set.brColourMode;
    values.method = method;
    values.scale = brPrintScale;
    // Only a pointer is stored: name must outlive values and must not be changed from here on.
    values.docName = name.c_str();
    auto& t = kv::view::table();
    const size_t si = static_cast<size_t>(window - 1);
    if (t.func[si] % 1000 == 12 && brPrintScale > 0) values.sheetScaleRatio = t.drawScale[si] / brPrintScale;

    std::copy(ajOutputState, ajOutputState + 2, j.savedOutputState);
    ajOutputState[0] = 1;
    ajOutputState[1] = 0;
    // The vector renderer draws straight in device pixels. For this method the saved factor goes
    // back at the end.
    if (method == 2) set.brResolutionFactor = 1.0f;

    // From here the page stands in for the screen, in pixels and in millimetres. The real metrics
    // were saved above and return only after drawing and playback.
    mySetScreenPixels(j.device[0], j.device[1]);
    mySetScreenSizeMm(j.pageMm[0], j.pageMm[1]);

    // Paper colour and the white background.
    const auto& materials = kv::materials::api();
    int32_t paper[3] = {255, 255, 255};
    if (materials.bcGetPaletteColors("NORIXCOL", 121, 1, paper) == 0) awSetPaperColour(paper);
    const bool haveBackground = materials.bcGetPaletteColors("NORIXCOL", 0, 1, j.background) == 0;
    const bool whiteBack = set.brWhitePaper != 0 || set.brColourMode != 0;
    // Colours too close to the background are drawn in their second colour:
    // the marks follow colour 0 whenever it changes.
    const auto backgroundMarks = [&materials] {
        materials.bcPaletteMarks(1);
        materials.bcPaletteMarks(0);
    };
    const auto restoreBackground = [&] {
        if (!j.backgroundChanged) return;
        materials.bcPutPaletteColors("NORIXCOL", 0, 1, j.background);
        j.backgroundChanged = false;
        backgroundMarks();
    };
    if (whiteBack && haveBackground) {
        const int32_t white[3] = {255, 255, 255};
        // White is set only when the old colour could be read, as there would be nothing to put
        // back otherwise.
        j.backgroundChanged = materials.bcPutPaletteColors("NORIXCOL", 0, 1, white) == 0;
        if (j.backgroundChanged) backgroundMarks();
    }
    // Tests the colour from before the job, not the white that may have just replaced it.
    const bool backgroundWhite = j.background[0] == 255 && j.background[1] == 255 && j.background[2] == 255;
    if (set.brWhitePaper != 0 && !backgroundWhite && set.brColourMode == 0) ajOutputState[0] = 3;

    // The other windows wait in deferred drawing: nothing repaints with the
    // page's metrics in force.
    std::vector<int32_t> deferred;
    for (int32_t w = 1; w <= kv::view::kWindows; ++w) {
        const size_t i = static_cast<size_t>(w - 1);
        // Only windows in draw mode 0 are taken, so setting exactly these back to 0 at the end
        // restores them; one already in another mode is left alone.
        if (w == window || t.frameWnd[i] == nullptr || t.parentWin[i] != 0 || t.awWinDrawMode[i] != 0) continue;
        awSetDrawMode(w, 3);
        deferred.push_back(w);
    }

    JobFolder folder(printConfigValue("TEMPORARY").empty() ? fs::temp_directory_path(ec).string()
                                                           : printConfigValue("TEMPORARY"));
    gReport.folder = folder.path();

    set.brResolutionFactor *= set.brResolutionMultiplier;
    azmGuideSetShow(1302);

    // Margin in pixels on every side of a tile. It is rendered with the tile but cut off when the
    // image is taken, so the tile's real edge lies inside the window. Methods 1 and 2 draw the
    // page whole and have none.
    const int32_t m = method == 0 || method == 3 ? 50 : 0;
    const double f = set.brResolutionFactor > 0 ? set.brResolutionFactor : 1.0;
    const auto W = static_cast<int32_t>(j.device[0] * f), H = static_cast<int32_t>(j.device[1] * f);
    int32_t rows = 1, columns = 1;
    if (method == 3 && set.brTileLayout == 1) {
        columns = W > H ? 2 : 1;
        rows = W > H ? 1 : 2;
    } else if (method == 3 && set.brTileLayout == 2) {
        rows = columns = 2;
    } else if (method == 3 && set.brTileLayout == 3) {
        rows = columns = 3;
    } else if (method == 0 || method == 3) {
        // A tile and its two margins have to fit the screen. With H = 3507 and a screen 1080 high,
        // 980 rows are usable and 3507 / 980 + 1 gives 4 rows. An exact multiple gets one row more
        // than it needs, which does no harm. The lower limit of 1 prevents a division by zero on a
        // tiny screen.
        rows = H / std::max(j.savedPixels[1] - 2 * m, 1) + 1;
        columns = W / std::max(j.savedPixels[0] - 2 * m, 1) + 1;
    }
    // Rounded up so that the tiles cover the page: 3507 in 4 rows gives 877 each, 3508 together,
    // the last tile reaching one pixel past the edge.
    const int32_t tw = (W + columns - 1) / columns, th = (H + rows - 1) / rows;
    values.tileColumns = columns;
    values.tileRows = rows;
    gReport.rows = rows;
    gReport.columns = columns;
    gReport.tileWidth = tw;
    gReport.tileHeight = th;
    gReport.deviceWidth = j.device[0];
    gReport.deviceHeight = j.device[1];

    PrintServices& sv = printServices();
    int32_t result = 0;
    bool noWindow = false, slotMessageShown = false;
    {
        // The clone of the tile's size (plus margins), then the job's GL window on it.
        int32_t slot = 0;
        // The window search and the cloning may fail in the ordinary way; azerr is put back
        // afterwards so that their errors do not stay in it.
        const int32_t saved = azerr;
        if (!folder.ok()) {
            j.st = 9;
        } else if (awgwid2(&slot) != 0 || slot == 0) {
            // The slot search has told the user itself.
            noWindow = slotMessageShown = true;
        } else if (awCloneSheetForPrint(window, slot, tw + 2 * m, th + 2 * m) != 0) {
            noWindow = true;
        } else {
            // Recorded before the GL window is tried, so that a failure there still finds the
            // clone and releases it.
            j.clone = slot;
            if (method == 0 || method == 3) {
                int32_t g = 0;
                if (awgwid2(&g) != 0 || g == 0) noWindow = slotMessageShown = true;
                else if (awLinkOffscreenWin(window, g, slot, tw + 2 * m, th + 2 * m) != 0) noWindow = true;
                else j.gl = g;
            }
        }
        azerr = saved;
    }
    values.cloneWindow = j.clone;
    values.glWindow = j.gl;
    values.dc = method == 2 ? dc : nullptr;
    values.scale = brPrintScale;

    if (j.st == 0 && !noWindow) {
        // Made only now, when the window numbers and the device context are in values.
        PrintJobValues jobValues(values);
        // The window that is drawn in and read back: the GL window for methods 0 and 3, the clone
        // itself for 1 and 2.
        const int32_t drawn = j.gl != 0 ? j.gl : j.clone;
        const double left = area[0], bottom = area[1], right = area[2], top = area[3];
        // Bottom minus top, so uy is normally negative and a growing pixel row moves down the
        // page.
        const double dx = right - left, dy = bottom - top;
        // Every tile cuts its rectangle out of one grid of the page's
        // pixels, shifted by half a pixel: a line on a tile's edge falls in
        // one pixel row or column of exactly one tile, never between two.
        const double ux = dx / std::max(W, 1), uy = dy / std::max(H, 1);
        // The extents of one tile with its margins. For tw = 1240 and m = 50, column 1 runs from
        // pixel 1189.5 to 2529.5, which is 1340 pixels, the window's width. Both ends come from
        // the page's left edge and not from the neighbouring tile, so no rounding builds up across
        // the page.
        auto tileExtents = [&](int32_t r, int32_t c, double* e) {
            e[0] = left + (c * tw - m - 0.5) * ux;
            e[2] = left + ((c + 1) * tw + m - 0.5) * ux;
            e[3] = top + (r * th - m - 0.5) * uy;
            e[1] = top + ((r + 1) * th + m - 0.5) * uy;
        };
        sv.progressBegin(j.pdf ? "PDF出力中です..." : "印刷中です...", rows * columns);
        j.progressOpen = true;
        mySetScreenPixels(j.device[0], j.device[1]);

        // The job's windows set to show the extents e.
        auto frame = [&](const double* e) {
            setExtents(j.clone, e, brPrintScale);
            if (j.gl != 0) setExtents(j.gl, e, brPrintScale);
        };
        // Draws the source window's content into the job's window for the extents e. The extents
        // come first because the matrices are loaded from them, and the flush comes before draw
        // mode 0 so that the commands are on their way before anyone reads the pixels. In a colour
        // mode the lighting is off for the drawing and on again after it.
        auto render = [&](const double* e) {
            frame(e);
            awSelectGL(drawn, drawn);
            awLoadViewMatrices(drawn);
            aoBoxCacheDrop(0);
            awSetDrawMode(j.clone, 1);
            if (set.brColourMode != 0) ajwSetLighting(0);
            aoPrintDraw(window, j.clone);
            if (set.brColourMode != 0) ajwSetLighting(1);
            glFlush();
            awSetDrawMode(j.clone, 0);
        };
        // More than a question: each call also moves the progress display on. A cancel sets status
        // 10 and 1223, the Windows code for a cancelled operation, and the callers only have to
        // leave their loops.
        auto cancelled = [&](int32_t position) {
            if (sv.progressStep(position) != 0) {
                j.st = 10;
                j.lastError = 1223;
                return true;
            }
            return false;
        };
        awSelectGL(drawn, drawn);
        if (set.brColourMode != 0 || set.brWhitePaper != 0) ajwClearColor(1.0f, 1.0f, 1.0f);
        // A non-zero answer from the preparation is treated like a cancel, so the job ends without
        // an error message.
        if (method != 2 && aoPrintPrepare(window, j.clone) != 0) j.st = 10, j.lastError = 1223;
        awSelectGL(drawn, drawn);

        if (j.st == 0 && method == 0) {
            int32_t band = 0;
            // Tiles nothing is drawn near are blank: the first is drawn and
            // its band kept, the others get its bytes, neither drawn nor
            // read back (only JPEG and BMP bands are kept so).
            std::vector<char> drawnIn;
            if (set.brBandKind == 0 || set.brBandKind == 1) {
                double e[4];
                tileExtents(0, 0, e);
                frame(e);
                std::vector<std::array<float, 4>> boxes;
                if (aoPrintDrawnBoxes(window, j.clone, boxes))
                    drawnIn = tilesMet(boxes, left, top, ux, uy, tw, th, rows, columns);
            }
            // When no boxes could be had the list is empty: the count is 0 and no tile is taken as
            // blank.
            gReport.blankTiles = static_cast<int32_t>(std::count(drawnIn.begin(), drawnIn.end(), 0));
            // Bands are coded and written while the next tiles are drawn and
            // captured; the progress steps keep their order.
            BandWriter bands;
            // The bands in flight past `keep` waited for, the oldest first,
            // each counted and stepped.
            auto written = [&](size_t keep) {
                // Each finished band is counted and stepped singly, so the user can cancel while
                // several are still being written. False means that j.st is set.
                while (bands.inFlight() > keep) {
                    if (bands.finishOne() != 0) {
                        j.st = 8;
                        return false;
                    }
                    ++band;
                    gReport.bands = band;
                    if (cancelled(band)) return false;
                }
                return true;
            };
            for (int32_t r = 0; r < rows && j.st == 0; ++r) {
                for (int32_t c = 0; c < columns && j.st == 0; ++c) {
                    // Rows run down from the top edge, tiles right from the left.
                    double e[4];
                    tileExtents(r, c, e);
                    const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
                    const std::string file = folder.band(static_cast<int32_t>(at), kind);
                    const bool blank = at < drawnIn.size() && drawnIn[at] == 0;
                    if (blank) {
                        // Waiting for all bands in flight means an earlier blank band is complete
                        // before its bytes are wanted. This break and those below leave only the
                        // inner loop; j.st is non-zero by then and ends the outer one.
                        if (!written(0) || cancelled(band)) break;
                        // When this answers false, as with no blank band kept yet, the tile falls
                        // through and is drawn like any other, and save is told that it is a blank
                        // one.
                        if (bands.saveBlank(set.brBandKind, file)) continue;
                    }
                    render(e);
                    // Starting at (m, m) with the bare tile size cuts the margins off.
                    const bool captured = bands.capture(drawn, m, m, tw, th) == 0;
                    // Leaves at most kCoders - 1 bands in flight, so that the save below brings
                    // them to kCoders at most. A failed capture is looked at only afterwards, so
                    // that an error or a cancel among the earlier bands is reported first.
                    if (!blank && (!written(BandWriter::kCoders - 1) || cancelled(band))) break;
                    if (!captured) {
                        j.st = 8;
                        break;
                    }
                    bands.save(set.brBandKind, file, blank);
                }
            }
            if (j.st == 0) written(0);
            // Needed after an error or a cancel too: no band may still be in the writer's hands
            // when the windows and the job's data go.
            bands.wait();
            gReport.repeatedBands = bands.repeatedBands();
        } else if (j.st == 0 && method == 1) {
            render(area);
            if (!cancelled(0)) {
                std::vector<double> block;
                kvui::DOCINFOA doc;
                doc.lpszDocName = name.c_str();
                // Read before the document is started, so a failure here leaves nothing to abort.
                // The later failures have an open document and must call AbortDoc.
                if (!readDib(j.clone, 0, 0, W, H, block)) {
                    j.st = 3;
                } else if (kvui::StartDocA(dc, &doc) <= 0) {
                    j.st = 5;
                } else if (kvui::StartPage(dc) <= 0) {
                    j.st = 6;
                    kvui::AbortDoc(dc);
                } else if (kvui::SetStretchBltMode(dc, kvui::COLORONCOLOR) == 0) {
                    j.st = 7;
                    kvui::AbortDoc(dc);
                } else {
                    auto* dib = reinterpret_cast<uint8_t*>(block.data());
                    if (brOutputMode == 3) greyDib(dib);
                    const bool done = transferWithRetry(
                        // The device answers the image's lines copied.
                        [&] { return stretchDib(dc, 0, 0, j.device[0], j.device[1], dib, 0, 0, W, H); }, H, 0, 0);
                    if (!done || cancelled(1)) {
                        kvui::AbortDoc(dc);
                        j.st = 10, j.lastError = 1223;
                    } else {
                        kvui::EndPage(dc);
                        kvui::EndDoc(dc);
                    }
                }
            }
        } else if (j.st == 0 && method == 2) {
            kvui::DOCINFOA doc;
            doc.lpszDocName = name.c_str();
            if (kvui::StartDocA(dc, &doc) <= 0) {
                j.st = 5;
            } else if (kvui::StartPage(dc) <= 0) {
                j.st = 6;
                kvui::AbortDoc(dc);
            } else {
                if (set.brWhitePaper == 0) {
                    // A COLORREF has red in its lowest byte: 255, 128, 0 becomes 0x000080FF.
                    const uint32_t cr = static_cast<uint32_t>(j.background[0]) |
                                        (static_cast<uint32_t>(j.background[1]) << 8) |
                                        (static_cast<uint32_t>(j.background[2]) << 16);
                    kvui::HBRUSH brush = kvui::CreateSolidBrush(cr);
                    kvui::HGDIOBJ oldPen = kvui::SelectObject(dc, kvui::GetStockObject(kvui::NULL_PEN));
                    kvui::HGDIOBJ oldBrush = kvui::SelectObject(dc, brush);
                    // With the null pen GDI leaves out the last column and row, hence the extra
                    // pixel each way to cover the page to its edge.
                    kvui::Rectangle(dc, 0, 0, j.device[0] + 1, j.device[1] + 1);
                    // The old brush is selected back first, because a GDI object must not be
                    // deleted while a device context still holds it.
                    kvui::SelectObject(dc, oldBrush);
                    kvui::SelectObject(dc, oldPen);
                    kvui::DeleteObject(brush);
                }
                const double e[4] = {left, bottom, right, top};
                setExtents(j.clone, e, brPrintScale);
                awSetDrawMode(j.clone, 1);
                // No pixels are read back here: for this method the job's values carry the
                // printer's dc, and the page is drawn into it directly.
                aoPrintDraw(window, j.clone);
                awSetDrawMode(j.clone, 0);
                if (cancelled(1)) {
                    kvui::AbortDoc(dc);
                } else {
                    kvui::EndPage(dc);
                    kvui::EndDoc(dc);
                }
            }
        } else if (j.st == 0 && method == 3) {
            kvui::DOCINFOA doc;
            doc.lpszDocName = name.c_str();
            if (kvui::StartDocA(dc, &doc) <= 0) {
                j.st = 5;
            } else if (kvui::StartPage(dc) <= 0) {
                j.st = 6;
                kvui::AbortDoc(dc);
            } else if (kvui::SetStretchBltMode(dc, kvui::COLORONCOLOR) == 0) {
                j.st = 7;
                kvui::AbortDoc(dc);
            } else {
                int32_t band = 0;
                for (int32_t r = 0; r < rows && j.st == 0; ++r) {
                    for (int32_t c = 0; c < columns && j.st == 0; ++c) {
                        double e[4];
                        tileExtents(r, c, e);
                        render(e);
                        ++band;
                        if (cancelled(band)) {
                            kvui::AbortDoc(dc);
                            break;
                        }
                        std::vector<double> block;
                        if (!readDib(drawn, 0, 0, tw + 2 * m, th + 2 * m, block)) {
                            j.st = 3;
                            kvui::AbortDoc(dc);
                            break;
                        }
                        auto* dib = reinterpret_cast<uint8_t*>(block.data());
                        if (brOutputMode == 3) greyDib(dib);
                        // Rendered pixels to device pixels, with the position worked out from the
                        // page's origin each time: for tw = 1240 and f = 2, column 1 starts at 620
                        // and is 620 wide.
                        const auto x = static_cast<int32_t>(tw * c / f), y = static_cast<int32_t>(th * r / f);
                        const auto w = static_cast<int32_t>(tw / f), h = static_cast<int32_t>(th / f);
                        // The DIB is bottom-up: the tile's middle starts m rows above its last.
                        const bool done =
                            transferWithRetry([&] { return stretchDib(dc, x, y, w, h, dib, m, m, tw, th); }, th, x, y);
                        // No break is needed, as the loop conditions see the status.
                        if (!done) {
                            kvui::AbortDoc(dc);
                            j.st = 10, j.lastError = 1223;
                        }
                    }
                }
                // Every failure in the loops has already aborted the document, so it is ended only
                // after full success.
                if (j.st == 0) {
                    kvui::EndPage(dc);
                    kvui::EndDoc(dc);
                }
            }
        }

        // Finishing: the background colour, the windows, the playback.
        restoreBackground();
        // The GL context is let go before its window is released, and the GL window goes before
        // the clone it was linked to.
        kvui::wglMakeCurrent(nullptr, nullptr);
        if (j.gl != 0) awReleaseClone(j.gl), j.gl = 0;
        awCloneWinForPrint(window, j.clone);
        j.clone = 0;
        // The bands are put together only after the drawing windows are gone and only when all of
        // them were made. brBandPlayback is 1 for just this stretch.
        if (method == 0 && j.st == 0) {
            brBandPlayback = 1;
            if (j.pdf) {
                // A PDF file that cannot be opened (one another program
                // holds, a folder that is not there) is said as such: st 1.
                const int32_t made =
                    gPdfPath.empty() ? 9
                                     : brPdfFromBands(folder.path(), rows, columns, static_cast<int32_t>(j.pageMm[0]),
                                                      static_cast<int32_t>(j.pageMm[1]), gPdfPath);
                // Only 1 has a meaning of its own for the user; all other failures of the PDF
                // writer become 9.
                if (made != 0) j.st = made == 1 ? 1 : 9;
            } else {
                gPlayback = Playback{folder.path(), name, kind, rows, columns, f, 0};
                brPrintBands(dc);
                j.st = gPlayback.status;
                // Emptied at once, so that a later brPrintBands outside a job finds no folder and
                // prints nothing.
                gPlayback = Playback{};
                if (j.st == 10) j.lastError = 1223;
            }
            brBandPlayback = 0;
        }
        if (j.progressOpen) sv.progressEnd(), j.progressOpen = false;
    } else if (noWindow) {
        // A clone without its GL window gets here and is released. The message is left out when
        // the slot search has already given its own.
        if (j.clone != 0) awCloneWinForPrint(window, j.clone), j.clone = 0;
        if (!slotMessageShown) {
            if (b1Trace()) kvsys::debugOutput("message awgwid2 10035 0\n");
            azmShowError("awgwid2", 10035, 0);
        }
        j.st = -1;
    }
    // Does nothing after a normal run; it serves the jobs that stopped before drawing began, when
    // white may still be in the palette.
    restoreBackground();

    // The job's report, then the state put back.
    gReport.status = j.st;
    gReport.lastError = j.lastError;
    if (noWindow) {
        // Message 10035 has told the user: the job ends as after success,
        // without a message of its own.
        result = 0;
    } else if (j.st == 0) {
        result = 0;
        if (j.pdf) {
            if (b1Trace()) kvsys::debugOutput("message brpout 5602 0\n");
            azmShowError("brpout", 5602, 0);
        }
    } else if (j.st == 10 || j.lastError == 1223) {
        result = 10;
    } else {
        result = 1;
        if (j.st > 0) {
            std::vector<std::pair<std::string, std::string>> lines;
            if (j.st == 5) lines = {{"DOC NAME", name}, {"Error", std::to_string(j.lastError)}};
            // Both kinds of missing image memory are logged as -1, while the message to the user
            // keeps the real number.
            lines.push_back({"pst", std::to_string(j.st == 3 || j.st == 4 ? -1 : j.st)});
            lines.push_back({"pLastErr", std::to_string(j.lastError)});
            printJobHooks().debug(lines);
            printJobHooks().message(failureText(j.st, j.lastError, j.systemText));
        }
    }
    mySetScreenPixels(j.savedPixels[0], j.savedPixels[1]);
    mySetScreenSizeMm(j.savedMm[0], j.savedMm[1]);
    mySetPixelSize(j.savedPixelSize[0], j.savedPixelSize[1]);
    std::copy(j.savedOutputState, j.savedOutputState + 2, ajOutputState);
    // Only after the screen's own metrics are back: a window that repainted earlier would do so
    // with the page's.
    for (const int32_t w : deferred) awSetDrawMode(w, 0);
    awSelectGL(window, window);
    azmGuideClear();
    // The folder the job worked in is remembered for the next output, with a closing slash. This
    // must come before the return to the start folder, which would make the two equal.
    if (const fs::path now = fs::current_path(ec); !ec && now != startFolder) {
        const std::string text = now.string() + "/";
        b1SetConfigValue("PDFFILE", 7, text.c_str(), static_cast<int32_t>(text.size()));
    }
    fs::current_path(startFolder, ec);
    if (method == 2) {
        brFreeDirectGdi();
    }
    set.brResolutionFactor = method == 2 ? j.savedFactor : set.brResolutionFactor;
    brSheetScaleRatio = 1.0;
    ajSetMarkListSwitch(j.savedMarkList);
    set.brPrintMethod = j.method;
    set.brBandKind = j.bandKind;
    return result;
}
