// The JWW import command: two passes over the record lists (2.5D data
// first, then the figures), blocks as parts, raised elevations, all inside
// the undo step "JWW入力".
//
// Invariants
//  - Every way out closes the file, deletes the oblique set, gives back the
//    parts slot, the cursor, the redraw state and the current coordinate
//    system, and ends or aborts the undo step once it has begun.
//  - A list or definition count the rest of the file cannot hold is damage,
//    found before its records are read.
//  - A figure that fails its check or cannot be stored is skipped; it only
//    changes the closing message.
#include "jww/jwwimport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/projection.h"
#include "db/readsettings.h"
#include "db/sheetunits.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "forms/helpers.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/heights.h"
#include "jww/jwwread.h"
#include "jww/layers.h"
#include "jww/options.h"
#include "jww/pictures.h"
#include "jww/raise.h"
#include "jww/texts.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/sheet.h"
#include "layers/table.h"
#include "materials/api.h"
#include "parts/api.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/paperframe.h"
#include "view/sheetmenu.h"
#include "view/table.h"
#include "window/modal.h"

namespace {

constexpr int32_t kFailed = 12;
constexpr int32_t kLongestName = 255;
// Limit for definitions nested in definitions. record and list call each other for these, so a
// damaged file could otherwise recurse without end.
constexpr int32_t kDeepest = 16;
// The smallest size roomFor assumes for a record: a count of 1000 needs at least 13000 bytes
// behind it.
constexpr int32_t kMinRecordBytes = 13;
constexpr int32_t kJoinBelow = 100;
constexpr int32_t kPartIds = 500;
constexpr int32_t kHeightRoom = 20000;

// Relations of a figure kernel.
constexpr int32_t kKernelFigure = 5;  // "図形子"
constexpr int32_t kOwnerSide = 7;     // "付属親"
constexpr int32_t kOwnedSide = 8;     // "付属子"
constexpr int32_t kPartSide = 20;     // "部品ＤＢ親"
constexpr int32_t kKernelPart = 21;   // "部品ＤＢ子"

// Bits of LayerEntry::flags. kCorner tells whether corner holds a value yet; kRaiseLine decides
// whether raiseLayers handles the layer at all.
enum Marker : int32_t { kRaiseLine = 1, kBasePoint = 2, kRefPoint = 4, kCorner = 8, kOblique = 16 };

// Where a record stands: at top level or as a member of a dimension.
enum Role : int32_t { kPlain, kDimLine, kDimText, kDimExtension, kDimPoint };

// What is known of one of the 256 layers, found at 16 * group + layer. The ids stay 0 until
// ensureLayer is called for it. The raise, base, ref and corner points are kept in file
// coordinates; raiseLayers applies offset and scale later.
struct LayerEntry {
    int32_t layer = 0, cell = 0;
    bool lh = false;
    double level = 0, second = 0;
    std::string name;
    int32_t flags = 0;
    double raise[6] = {}, base[2] = {}, ref[2] = {}, corner[2] = {};
    int32_t obliqueKernel = 0;
};

struct GroupEntry {
    int32_t group = 0;
    std::string name;
    int32_t level = 0;
};

// Serves both as the record of a definition and as one placement of it. While placed is false it
// just ties a block number to its part name; owner is the definition the placement stands in, or 0
// at top level.
struct Block {
    uint32_t number = 0;
    int32_t partName = 0, owner = 0, group = 0, layer = 0;
    bool placed = false;
    JwwBlockFrame frame{};
};

double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}
uint32_t u32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
double headerWord(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

void say(const char* text) { kv::jww::report(kBjJww, text); }
// A message of the catalogue, its text as the catalogue holds it; failures
// carry the failure's status.
void tell(int32_t number, const char* text, int32_t value = 12)
{
    kv::jww::report(kBjJww, "BJWIMPJW", number, value, text);
}

// The number after a marker: leading blanks and a sign, then digits (and
// for real numbers one point); none gives 0.
double numberAfter(const std::string& s, size_t at, bool real)
{
    std::string t;
    while (at < s.size() && s[at] == ' ') ++at;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) t += s[at++];
    bool point = false;
    for (; at < s.size(); ++at) {
        const char c = s[at];
        // Stops at the first character that does not fit, so "2.5" gives 2.5 for a real number and
        // 2 for a whole one.
        if (c >= '0' && c <= '9') t += c;
        else if (real && c == '.' && !point) point = true, t += c;
        else break;
    }
    return t.empty() || t == "+" || t == "-" ? 0.0 : std::strtod(t.c_str(), nullptr);
}

std::string trimmed(const char* name)
{
    char field[256];
    const int32_t n = int32_t(strnlen(name, 255));
    std::memcpy(field, name, size_t(n));
    int32_t length = n;
    if (n > 0) m_aastrc(field, n, &length);
    // The clamp keeps the length inside the field whatever m_aastrc reported.
    return std::string(field, size_t(std::clamp(length, 0, n)));
}

// The first open polyline among the top-level elements; -1 none.
int32_t polylineAt(const double* s, int32_t n)
{
    for (int32_t at = 0; at < n;) {
        const int32_t code = kv::db::headerCode16(&s[at]), count = kv::db::headerCount(&s[at]);
        // An element is a header word followed by count values. A negative count, or one reaching
        // past the stream, ends the search before anything outside is read.
        if (count < 0 || at + 1 + count > n) return -1;
        if (code == 6 || code == 10006) return at;
        at += 1 + count;
    }
    return -1;
}

// The state of a single import. run saves the surroundings, begin opens the file and the undo
// step, header and sheetFit settle scale and offset, then list walks the records twice, and
// placeBlocks, raiseLayers and finish complete the drawing. Any failure goes through fail. An
// object serves one run, since flags, tables and counts are not set back.
class Import {
public:
    int32_t run(const char* name, int32_t length);

private:
    int32_t fail(const char* message = nullptr);
    int32_t finish();
    void restore();
    int32_t begin(const char* name, int32_t length);
    int32_t header();
    int32_t list(int32_t pass, int32_t depth);
    int32_t record(int32_t pass, int32_t kind, int32_t sub, Role role, int32_t depth);
    int32_t trailing(int32_t kind, const unsigned char* body);
    int32_t firstPass(int32_t kind, const unsigned char* body);
    int32_t secondPass(int32_t kind, int32_t sub, Role role, const unsigned char* body);
    int32_t ensureLayer(int32_t g, int32_t l);
    int32_t ensureClass();
    int32_t partNameOf(uint32_t number, int32_t* id);
    int32_t fileFigure(int32_t g, int32_t l, bool oblique, int32_t matched, const int32_t* ids, int32_t idCount);
    bool join(int32_t words);
    int32_t placeBlocks();
    void raiseLayers();
    void sheetFit();
    void sheetTakeOver();
    bool roomFor(uint64_t records);
    int32_t skip(int32_t n);
    int32_t skipString();
    double zLevel(int32_t g, int32_t l) const;

    int32_t file_ = 0;
    int32_t kind_ = 3, sheet_ = 0, slot_ = 0, win_ = 0, cursor_ = 0, suspended_ = 0;
    // undoBegun_ also tells restore whether the redraw may have been suspended here; errors_
    // records that some figure was skipped and picks the closing message.
    bool undoBegun_ = false, backBuffer_ = false, errors_ = false;
    int32_t coordSystem_ = 0;
    std::string prefix_;
    double eps2_ = 0, scale_ = 1, levelFactor_ = 1000;
    // offset_ is what the conversions add to file coordinates. It is zero while a definition is
    // read and comes back afterwards.
    double offset_[3] = {}, sheetOffset_[3] = {};
    int32_t view_[7] = {};
    bool takeOver_ = false;
    std::unique_ptr<JwwHeader> header_;
    std::unique_ptr<HeightPointTable> heights_;
    std::unique_ptr<PipePointTable> pipes_;
    // Holds the stream of the one figure being converted, of which length_ words are valid. join
    // and fileFigure take the figure from here.
    std::vector<double> buffer_;
    // One buffer for the fixed part of every record. Members of a dimension and records inside a
    // definition overwrite it, so what an outer record still needs must be taken out before going
    // deeper.
    std::vector<unsigned char> body_;
    uint32_t index_ = 0x7FFF;
    GroupEntry groups_[16];
    LayerEntry layers_[256];
    // Key of the layer made ready last, so that runs of records on one layer skip ensureLayer; -1
    // matches no layer.
    int32_t pair_ = -1;
    std::vector<Block> blocks_;
    // owner_ is the part name of the definition being read and 0 outside one. It decides whether
    // fileFigure files into a part or into a cell.
    int32_t class_ = 0, owner_ = 0;
    std::vector<int32_t> obliqueCells_;
    uint32_t previousCurve_ = 0;
    int32_t lastFigure_ = 0;
    int32_t length_ = 0;
    int64_t fileSize_ = 0;
    // Taken when the object is built, so that fail can tell whether this import has reported
    // anything.
    int32_t reportsAtStart_ = kv::jww::reportCount();
};

bool Import::roomFor(uint64_t records)
{
    const int32_t at = m_aicqcur(file_);
    // A failed position query counts as no room. The product is formed in 64 bits, so the largest
    // 32-bit count cannot wrap it.
    return at >= 0 && records * kMinRecordBytes <= uint64_t(std::max<int64_t>(0, fileSize_ - at));
}

int32_t Import::skip(int32_t n)
{
    unsigned char scratch[32];
    int32_t got = 0;
    // A short read is a failure too. The scratch buffer limits n to 32; the calls ask for 2, 4 and
    // 20.
    return m_aicrd(file_, scratch, n, &got) == 0 && got == n ? 0 : 1;
}

int32_t Import::skipString()
{
    // Static so that the 64 KB are not allocated for every string; what is read into it is not
    // used.
    static std::vector<char> scratch(65536);
    int32_t length = 0;
    return bjwReadString(file_, scratch.data(), int32_t(scratch.size()), &length) == 0 ? 0 : 1;
}

double Import::zLevel(int32_t g, int32_t l) const
{
    const LayerEntry& e = layers_[16 * g + l];
    // With the conversion on, the heights of an "#lh" layer are put into the height table by
    // bjwLevelPoints, so the group's level alone counts here. Group level 2, layer level 3 and
    // factor 1000 give 2000 for such a layer and 5000 for others.
    if (e.lh && bjwOptionValues()->conversion25d == 1) return groups_[g].level * levelFactor_;
    return (groups_[g].level + e.level) * levelFactor_;
}

// The width of a JW paper code in millimetres; 0 for the codes without one.
double jwPaperWidth(uint32_t code)
{
    static constexpr double kWidths[15] = {1189, 841,  594,  420,  297,   0,     0,     0,
                                           1682, 2378, 3364, 4756, 10000, 50000, 100000};
    return code < 15 ? kWidths[code] : 0;
}

void Import::sheetFit()
{
    // The sheet's scale and paper: taken over from the file or fitted to it.
    if (cwReadSheetView(sheet_, view_) != 0 || view_[0] < 1) return;
    const uint32_t code = header_->paper;
    const int32_t handling = bjwOptionValues()->sheetScale;
    if (handling == 1) {
        // Held between 1 and the largest int32, with fractions cut off: 0.5 becomes 1 and 33.3
        // becomes 33.
        view_[0] = scale_ < 1 ? 1 : int32_t(std::min(scale_, 2147483647.0));
        view_[1] = code <= 4 ? int32_t(code) : 0;
        // The sheet itself is changed in sheetTakeOver, called from finish, so an import that
        // fails before then leaves the sheet's parameters alone.
        takeOver_ = true;
    }
    double paper[2];
    const int32_t saved = azerr;
    const int32_t known = brPaperSize(view_[1], 1, paper);
    // An unknown paper is no failure of the import: the status goes back and the offset stays
    // zero.
    azerr = saved;
    if (known != 0) return;
    const double s = view_[0];
    // Scales so that the file's paper fills the sheet's: at sheet scale 100, with paper 594 wide
    // and a file paper 297 wide, this gives 100 * 2 = 200. A code without a width keeps the
    // sheet's scale.
    if (handling == 2) scale_ = jwPaperWidth(code) > 0 ? s * (paper[0] / jwPaperWidth(code)) : s;
    // Half the paper in whole millimetres: the JW origin on its centre.
    sheetOffset_[0] = double(int32_t(paper[0]) / 2) * s / scale_;
    // Divided by scale_ because the offset is added before the scaling. Half a paper of 210, sheet
    // scale 100 and scale_ 200 give 105, and 105 * 200 is again 210 * 100.
    sheetOffset_[1] = double(int32_t(paper[1]) / 2) * s / scale_;
    std::copy(sheetOffset_, sheetOffset_ + 3, offset_);
}

void Import::sheetTakeOver()
{
    char name[80];
    int32_t length = 0;
    // Nothing here may fail the import: the status is saved first and put back at the end,
    // whatever the calls leave in it.
    const int32_t saved = azerr;
    if (cwSheetName(sheet_, name, 50, &length) == 0 && length > 0) {
        cwSetSheetParams(sheet_, view_);
        // The paper frame is drawn for the paper and scale taken over.
        int32_t sheet = sheet_;
        m_cwSheetKernel_update(name, length, view_, 7, &sheet, 0);
    }
    if (win_ > 0) {
        awSetViewScale(win_, cwGetSheetUnits() != 0 ? 1.0 / view_[0] : 1.0);
        awLoadViewFromSheet(sheet_, win_);
    }
    int32_t layer = 0, cell = 0;
    b0FindSheetLayer("ST.用紙枠", -1, &layer);
    // Layer, cell and entry are each looked up only when the step before found something, so a
    // sheet without a frame layer is passed over.
    if (layer != 0) b0FindCell(1, layer, sheet_, &cell);
    int32_t entry = 0;
    if (cell != 0) b4FirstRelated(cell, 4, &entry);
    if (entry != 0) b0ceModified(&entry, 1);
    azerr = saved;
}

void Import::restore()
{
    // backBuffer_ and file_ are cleared once dealt with, so a later call neither switches the draw
    // mode back nor closes the file a second time.
    if (backBuffer_) awSetDrawModeCur(-1);
    backBuffer_ = false;
    if (file_ != 0) m_aiccls(file_);
    file_ = 0;
    bjObliqueDelete();
    // Lifts the suspension only if begin set it; a caller that had already suspended the redraw
    // keeps it. The test needs undoBegun_, so fail and finish clear that flag after calling this.
    if (undoBegun_ && suspended_ == 0) b0SetRedrawSuspend(0);
    mySetCursorShape(cursor_);
    kv::parts::api().abSetDbSlot(slot_);
    int32_t previous = 0;
    a7SwapCoordSystem(b0ModelCurCoordSys(), &previous);
}

int32_t Import::fail(const char* message)
{
    if (message) {
        say(message);
    } else if (file_ != 0 && kv::jww::reportCount() == reportsAtStart_) {
        // A read that failed without a word of its own: the user is told
        // whether the file ended early or holds what cannot be read.
        const int32_t at = m_aicqcur(file_);
        // The position must be asked for before restore closes the file. At or past the end the
        // file counts as cut short; anywhere earlier its contents are blamed.
        say(at < 0 || at >= fileSize_
                ? "JWWファイルが途中で終わっています。最後まで書かれていないか、壊れています。"
                : "JWWファイルを読み込めませんでした。壊れているか、読み込めない形式のデータを含んでいます。");
    }
    restore();
    // Aborts the step, and with it what was made so far, but only when begin got as far as opening
    // it.
    if (undoBegun_) undo_abort();
    undoBegun_ = false;
    bjwFreeImages();
    return azerr = kFailed;
}

int32_t Import::begin(const char* name, int32_t length)
{
    char path[kLongestName + 1] = {};
    int32_t n = length;
    if (length == 0) {
        // With length 0 the user is asked for a file. Getting no name gives -1, which run turns
        // into a quiet 0 instead of a failure.
        if (b1gfnm(21, path, kLongestName, &n) != 0 || n <= 0) return -1;
    } else {
        if (!name) return 1;
        // A negative length means terminated text. Looking one byte past the limit lets a name of
        // 256 bytes or more be refused below rather than cut.
        if (length < 0) n = int32_t(strnlen(name, kLongestName + 1));
        if (n > kLongestName || n <= 0) return 1;
        std::memcpy(path, name, size_t(n));
    }
    path[std::min(n, kLongestName)] = '\0';
    mySetCursorShape(1);
    bjObliqueDelete();
    header_ = std::make_unique<JwwHeader>();
    // Without std::nothrow a failed allocation would throw and bypass both the message below and
    // the clean-up in fail.
    heights_.reset(new (std::nothrow) HeightPointTable);
    pipes_.reset(new (std::nothrow) PipePointTable);
    buffer_.assign(kJwwFigureWords, 0.0);
    body_.assign(kJwwMinRecordRoom, 0);
    if (!heights_ || !pipes_) {
        if (!heights_) tell(12511, "2.5D座標用バッファ取得に失敗しました。");
        else tell(12512, "Pipe座標用バッファ取得に失敗しました。");
        return 1;
    }
    heights_->count = heights_->used = heights_->spheres = 0;
    pipes_->count = pipes_->used = 0;
    for (int32_t& t : bjwConvertFacts()->lineTypes.number) t = 1;
    if (m_aicopn(path, "I", "", &file_) != 0 || file_ == 0) {
        file_ = 0;
        char text[400];
        std::snprintf(text, sizeof text, "%sファイルを開けませんでした。", path);
        say(text);
        return 1;
    }
    int32_t size = 0;
    m_aicGetFileSize(file_, &size);
    // Kept for roomFor, which checks counts against it, and for fail, which tells a cut file from
    // an unreadable one by it.
    fileSize_ = size;
    mySetCursorShape(cursor_);
    // The dialog comes after the file is open, so a file that cannot be opened is reported without
    // it, and before undo_begin, so leaving it with another answer than 0 opens no undo step.
    if (bjInteractive(kBjJww) == 1) {
        const int32_t r = bjwthin(path, n, nullptr, 0, nullptr, 0, nullptr, 0);
        if (r != 0) return 2;
    }
    mySetCursorShape(1);
    undo_begin("JWW入力");
    undoBegun_ = true;
    // From here on the redraw is suspended until restore. The flag above is set first, as restore
    // needs it to undo this.
    if (suspended_ == 0) b0SetRedrawSuspend(1);
    return 0;
}

int32_t Import::header()
{
    const int32_t r = bjwReadHeader(file_, header_.get());
    if (r == 2) return tell(12502, "JWWファイルではありません。"), 1;
    if (r == 3) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "JWWバージョンが異なります。（読み込んだJWWバージョン：%u、対応しているバージョン： ～ %d ）",
                      header_->version, kJwwMaxVersion);
        say(text);
        return 1;
    }
    // Other failures have no message of their own here; fail picks one from the file position.
    if (r != 0) return 1;
    const JwwHeader& h = *header_;
    // A zero, negative or non-finite scale becomes 1, since every coordinate is multiplied by it
    // and sheetFit divides by it.
    scale_ = h.scale > 0 && std::isfinite(h.scale) ? h.scale : 1.0;
    levelFactor_ = h.levelFactor;
    bjwConvertFactsFrom(&h);
    for (int32_t g = 0; g < 16; ++g) {
        GroupEntry& e = groups_[g];
        e.name = trimmed(h.groupNames[g]);
        if (const size_t at = e.name.find("#lv"); at != std::string::npos)
            e.level = int32_t(numberAfter(e.name, at + 3, false));
        // On a sheet all sixteen groups share the current sheet group; on a model the id stays 0
        // until ensureLayer fills it.
        if (kind_ == 1) e.group = sheet_;
    }
    for (int32_t i = 0; i < 256; ++i) {
        LayerEntry& e = layers_[i];
        e.name = trimmed(h.layerNames[i]);
        // "#lv" is looked for first, and a name with it is not searched for "#lh". "A#lv3" gives
        // level 3; "A#lh0.5,2.7" gives level 0.5 and second 2.7.
        if (const size_t at = e.name.find("#lv"); at != std::string::npos) {
            e.level = numberAfter(e.name, at + 3, false);
        } else if (const size_t lh = e.name.find("#lh"); lh != std::string::npos) {
            e.lh = true;
            e.level = numberAfter(e.name, lh + 3, true);
            if (const size_t comma = e.name.find(','); comma != std::string::npos)
                e.second = numberAfter(e.name, comma + 1, true);
        }
    }
    return 0;
}

int32_t Import::ensureLayer(int32_t g, int32_t l)
{
    GroupEntry& ge = groups_[g];
    LayerEntry& le = layers_[16 * g + l];
    // Layers are made when a record first needs them, so unused ones of the 256 are not created.
    // Later calls find all three ids set and return at once.
    if (ge.group != 0 && le.layer != 0 && le.cell != 0) return 0;
    return bjwLayer(g, l, prefix_.data(), int32_t(prefix_.size()), ge.name.data(), int32_t(ge.name.size()), ge.level,
                    levelFactor_, le.name.data(), int32_t(le.name.size()), &ge.group, &le.layer, &le.cell);
}

// Reads past the data that follows a record's fixed part. It must run exactly once for each record
// whose follow-up data no conversion has read; otherwise the next record would be read from the
// wrong place.
int32_t Import::trailing(int32_t kind, const unsigned char* body)
{
    switch (kind) {
    case 3: return body[4] == 100 ? skip(20) : 0;
    case 4: return skipString() != 0 || skipString() != 0 ? 1 : 0;
    case 6: return bjwRecordBase(body).colour == 10 ? skip(4) : 0;
    default: return 0;
    }
}

int32_t Import::firstPass(int32_t kind, const unsigned char* body)
{
    const JwwRecordBase b = bjwRecordBase(body);
    // Only texts with this flag carry 2.5D data, so in the first pass everything else is merely
    // stepped over.
    if (kind != 4 || (b.flags & 0x8000) == 0) return trailing(kind, body);
    // Made even when the conversion is off, so the layer of a 2.5D text exists although the second
    // pass skips the text.
    if (ensureLayer(b.group, b.layer) != 0) return 1;
    if (bjwOptionValues()->conversion25d != 1) return trailing(kind, body);
    const int32_t r =
        bjw25dText(file_, body, heights_.get(), pipes_.get(), scale_, levelFactor_, offset_[0], offset_[1]);
    // No call of trailing is needed from here on, because bjw25dText reads both strings itself.
    if (r == 1) return 1;
    if (r == 2 || heights_->count > kHeightRoom) {
        char text[100];
        std::snprintf(text, sizeof text, "2.5Dデータが%d個を超えました。", kHeightRoom);
        say(text);
        return 1;
    }
    return 0;
}

int32_t Import::record(int32_t pass, int32_t kind, int32_t sub, Role role, int32_t depth)
{
    if (kind == 5) {
        const JwwRecordBase b = bjwRecordBase(body_.data());
        // The layer is made ready in the second pass alone, and before the members are read,
        // because they overwrite body_.
        if (pass == 2 && 16 * b.group + b.layer != pair_) {
            if (ensureLayer(b.group, b.layer) != 0) return 1;
            pair_ = 16 * b.group + b.layer;
        }
        // Reads one member and hands it back to record with its role. A member gets an index of
        // its own starting at 0, so index_ for the surrounding list stays untouched.
        const auto member = [&](int32_t k, Role r) {
            uint32_t none = 0;
            int32_t s = 0;
            if (bjwReadRecord(file_, &k, &s, &none, body_.data(), int32_t(body_.size())) != 0) return 1;
            return record(pass, k, s, r, depth);
        };
        if (member(1, kDimLine) != 0 || member(4, kDimText) != 0) return 1;
        // Older files end the dimension after line and text. From version 420 on, two bytes, two
        // extension lines and four points follow, and these must be read even where they are not
        // drawn.
        if (header_->version >= 420) {
            if (skip(2) != 0) return 1;
            for (int32_t k : {1, 1})
                if (member(k, kDimExtension) != 0) return 1;
            for (int32_t i = 0; i < 4; ++i)
                if (member(3, kDimPoint) != 0) return 1;
        }
        return 0;
    }
    if (kind == 8) {
        // Taken out now, since the records of the definition overwrite body_.
        const uint32_t number = u32(body_.data() + 15);
        // Definitions can nest, so owner and offset are kept on this level and put back after the
        // inner list, also when that list failed.
        const int32_t savedOwner = owner_;
        double savedOffset[3];
        std::copy(offset_, offset_ + 3, savedOffset);
        if (pass == 2) {
            if (ensureClass() != 0) return 1;
            int32_t name = 0;
            if (partNameOf(number, &name) != 0) return 1;
            // Entries are looked up by number, so a block that was placed before its definition,
            // or is defined again, gets no second entry here.
            const bool known =
                std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.number == number; });
            if (!known) {
                Block b;
                b.number = number;
                b.partName = name;
                blocks_.push_back(b);
            }
            owner_ = name;
            // Members of a part are stored relative to its own origin. The sheet offset enters
            // with the frame of the placement; adding it here too would shift the part twice.
            std::fill(offset_, offset_ + 3, 0.0);
        }
        if (skipString() != 0) return 1;
        const int32_t r = depth >= kDeepest ? 1 : list(pass, depth + 1);
        owner_ = savedOwner;
        std::copy(savedOffset, savedOffset + 3, offset_);
        return r;
    }
    if (pass == 1) {
        if (role == kDimPoint || role == kDimLine || role == kDimExtension) return trailing(kind, body_.data());
        // Texts of dimensions are not searched for 2.5D data, so just their strings are stepped
        // over.
        if (role == kDimText) return trailing(kind, body_.data());
        return firstPass(kind, body_.data());
    }
    return secondPass(kind, sub, role, body_.data());
}

int32_t Import::list(int32_t pass, int32_t depth)
{
    uint32_t count = 0;
    if (bjwReadCount(file_, &count) < 0) return 1;
    // Checked before the loop so that a damaged count fails at once instead of after a long run of
    // reads.
    if (!roomFor(count)) return 1;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = 0, sub = 0;
        if (bjwReadRecord(file_, &kind, &sub, &index_, body_.data(), int32_t(body_.size())) != 0) return 1;
        if (record(pass, kind, sub, kPlain, depth) != 0) return 1;
    }
    return 0;
}

int32_t Import::ensureClass()
{
    // Made at the first block, so a file without blocks adds no class. An existing class with the
    // prefix as its name is taken before a new one is added.
    if (class_ != 0) return 0;
    const PartsApi& parts = kv::parts::api();
    const int32_t slot = parts.abGetDbSlot();
    int32_t id = 0;
    if (parts.abFindInList(prefix_.data(), int32_t(prefix_.size()), slot, &id) == 0 && id != 0) {
        class_ = id;
        return 0;
    }
    if (parts.abFindOrAddClass(prefix_.data(), int32_t(prefix_.size()), slot, &id) != 0 || id == 0) {
        tell(12503, "分類の作成に失敗しました。");
        return 1;
    }
    class_ = id;
    return 0;
}

int32_t Import::partNameOf(uint32_t number, int32_t* id)
{
    // Each entry of blocks_ doubles as a memory of its registered name, so a number met again
    // costs no further registration.
    for (const Block& b : blocks_)
        if (b.number == number) return *id = b.partName, 0;
    char name[16];
    const int32_t n = std::snprintf(name, sizeof name, "%u", number);
    *id = 0;
    const PartsApi& parts = kv::parts::api();
    const int32_t r = parts.abRegisterName(name, n, id);
    // Result 2 is not treated as an error: the name, which is just the block number in decimal, is
    // looked up instead, and a nonzero id then counts as success.
    if (r == 2) parts.abFindName(name, n, id);
    if ((r != 0 && r != 2) || *id == 0) {
        tell(12504, "部品名の登録に失敗しました。");
        return 1;
    }
    return 0;
}

// Adds the second point of the line in buffer_ to the figure filed last, if that figure ends where
// the line begins. On false nothing has been joined and the caller files the line as a figure of
// its own.
bool Import::join(int32_t words)
{
    double* fresh = buffer_.data();
    const int32_t at = polylineAt(fresh, words);
    if (at < 0 || lastFigure_ == 0) return false;
    const bool flat = kv::db::headerCode16(&fresh[at]) == 10006;
    const int32_t dim = flat ? 2 : 3;
    if (kv::db::headerCount(&fresh[at]) < 2 * dim) return false;
    std::vector<double> old(kJwwFigureWords);
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    // A cursor other than 0 means the figure did not fit the buffer; writing back a part of it
    // would lose the rest.
    if (a7ReadFigure(lastFigure_, old.data(), kJwwFigureWords, &length, &cursor) != 0 || cursor != 0) {
        azerr = saved;
        return false;
    }
    const int32_t p = polylineAt(old.data(), length);
    if (p < 0 || kv::db::headerCode16(&old[size_t(p)]) != kv::db::headerCode16(&fresh[at]) ||
        length + dim >= kJwwFigureWords)
        return false;
    // A polyline's points follow its header word.
    const int32_t count = kv::db::headerCount(&old[size_t(p)]);
    // For a flat polyline of two points at p = 0, count is 4 and dim 2: the last point starts at
    // word 3 and the points end before word 5, where the new point goes in.
    const int32_t lastAt = p + 1 + count - dim;
    const double* first = fresh + at + 1;
    // Compared exactly, without a tolerance: the lines of one curve join only where they repeat
    // the very same coordinates.
    for (int32_t k = 0; k < dim; ++k)
        if (old[size_t(lastAt + k)] != first[k]) return false;
    const int32_t end = p + 1 + count;
    old.insert(old.begin() + end, first + dim, first + 2 * dim);
    // The header must count the new point, otherwise the words behind it would be taken for the
    // next element.
    old[size_t(p)] = headerWord(kv::db::headerCode16(&old[size_t(p)]), count + dim);
    int32_t id = lastFigure_, position = 0;
    const int32_t r = a7WriteFigure(&id, old.data(), length + dim, &position);
    // A failed attempt to join must not look like a failed import, so the status is put back
    // whatever the result.
    azerr = saved;
    return r == 0;
}

int32_t Import::fileFigure(int32_t g, int32_t l, bool oblique, int32_t matched, const int32_t* ids, int32_t idCount)
{
    LayerEntry& e = layers_[16 * g + l];
    double* s = buffer_.data();
    const int32_t saved = azerr;
    int32_t figure = 0, kernel = 0;
    // Inside a definition the figure hangs on a kernel linked to the part, not on a cell. Failures
    // here return 1 and end the import, whereas a bad figure at top level is skipped.
    if (owner_ != 0) {
        int32_t from = 0, attributes = 0;
        a7GetReadFrame(&from, &attributes);
        // Members of a part are written with frame 0. Each way out of this branch puts back the
        // frame it found.
        a7SetReadFrame(0, attributes);
        const int32_t set = m_a4sf1(e.layer, kOwnerSide);
        if (set == 0 || m_a4ci(set, &kernel) != 0 || kernel == 0) {
            a7SetReadFrame(from, attributes);
            tell(12505, "図形カーネルの作成に失敗しました。（Ａ）");
            return 1;
        }
        int32_t position = 0;
        if (a7WriteFigure(&figure, s, length_, &position) != 0 || figure == 0) {
            a7SetReadFrame(from, attributes);
            tell(12506, "図形の作成に失敗しました。（Ａ）");
            return 1;
        }
        m_a4l(kernel, kKernelFigure, figure, 0);
        m_a4l(owner_, kOwnedSide, kernel, kOwnerSide);
        a7SetReadFrame(from, attributes);
    } else {
        int32_t condition = 0, offset = 0;
        // The stream is checked before it is stored. A bad one is logged with its condition and
        // position, and the saved status is put back, so only errors_ remembers it.
        if (a7StreamCheck(s, length_, &condition, &offset) != 0 || condition != 0) {
            m_azzout("JWWで図形不正", s, length_);
            m_aziout1("   COND", condition);
            m_aziout1("   HENI", offset);
            errors_ = true;
            azerr = saved;
            return 0;
        }
        int32_t system = 0, from = 0, attributes = 0, previous = 0;
        b0LayerCoordSystem(e.cell, &system);
        a7GetReadFrame(&from, &attributes);
        a7SetReadFrame(system, attributes);
        // The cell's system stays current after the figure is filed; restore switches back at the
        // end of the import.
        a7SwapCoordSystem(system, &previous);
        const int32_t r = b0cokl(e.cell, s, length_, &kernel);
        if (r != 0 || kernel == 0) {
            m_azzout("JWWで図形生成失敗", s, length_);
            errors_ = true;
            azerr = saved;
            return 0;
        }
        b4FirstRelated(kernel, kKernelFigure, &figure);
        // Guide lines are filed like other figures because raiseLayers reads them back from the
        // database. All are listed for deletion in finish, while the layer remembers the last one.
        if (oblique) {
            e.flags |= kOblique;
            e.obliqueKernel = kernel;
            obliqueCells_.push_back(kernel);
        }
        for (int32_t i = 0; i < idCount; ++i)
            if (ids[i] > 0) m_a4l(kernel, kKernelPart, ids[i], kPartSide);
        // matched is -1 unless the conversion met a height point, so the test comes before the
        // table is read. Points whose text held a v have 0 here and do not enter the oblique set.
        if (matched >= 0 && matched < heights_->count && heights_->oblique[matched] == 1 && figure != 0)
            bjObliqueAdd(figure);
        // join extends this figure when the next line continues the curve.
        lastFigure_ = figure;
    }
    azerr = saved;
    return 0;
}

int32_t Import::secondPass(int32_t kind, int32_t sub, Role role, const unsigned char* body)
{
    const JwwRecordBase b = bjwRecordBase(body);
    const int32_t g = b.group, l = b.layer, key = 16 * g + l;
    if (key != pair_) {
        if (ensureLayer(g, l) != 0) return 1;
        pair_ = key;
    }
    LayerEntry& e = layers_[key];
    const bool model = kind_ == 3;
    const double ox = offset_[0], oy = offset_[1];
    bool oblique = false;
    if (kind == 1) {
        // Lines of type 9 are markers, not drawing: colour 5 gives the raising line, where a later
        // one replaces an earlier one, colour 6 the oblique guide, which is filed for now, and
        // other colours are dropped.
        if (b.lineType == 9 && b.colour == 5) {
            e.raise[0] = f64(body + 15), e.raise[1] = f64(body + 23), e.raise[2] = 0;
            e.raise[3] = f64(body + 31), e.raise[4] = f64(body + 39), e.raise[5] = 0;
            e.flags |= kRaiseLine;
            previousCurve_ = b.attribute;
            return 0;
        }
        if (b.lineType == 9 && b.colour != 6) return previousCurve_ = b.attribute, 0;
        oblique = b.lineType == 9 && b.colour == 6;
    }
    if (kind == 3 && (role == kDimPoint || (b.lineType == 1 && (b.colour == 5 || b.colour == 6)))) {
        // Marker points count only at top level. Those of a dimension or inside a definition are
        // stepped over without touching the layer's base or reference point.
        if (role != kDimPoint && owner_ == 0) {
            const bool basePoint = b.colour == 5;
            double* p = basePoint ? e.base : e.ref;
            p[0] = f64(body + 15), p[1] = f64(body + 23);
            e.flags |= basePoint ? kBasePoint : kRefPoint;
        }
        return trailing(kind, body);
    }

    // The lower-left corner a layer without a reference point is raised by.
    const auto lower = [&](double x, double y) {
        // x and y are lowered separately, so the corner need not be a drawn point: (0, 5) and (3,
        // 1) give (0, 1). The flag is set after both tests, or the first point's y would be
        // compared with the initial 0.
        if ((e.flags & kCorner) == 0 || x < e.corner[0]) e.corner[0] = x;
        if ((e.flags & kCorner) == 0 || y < e.corner[1]) e.corner[1] = y;
        e.flags |= kCorner;
    };
    if (kind == 1 && !oblique) lower(f64(body + 15), f64(body + 23)), lower(f64(body + 31), f64(body + 39));
    if (kind == 4) lower(f64(body + 15), f64(body + 23)), lower(f64(body + 31), f64(body + 39));
    if (kind == 2 || kind == 3) lower(f64(body + 15), f64(body + 23));
    if (kind == 6) {
        // Kinds 1 to 4 hold one point here, the others four corners sixteen bytes apart.
        const int32_t corners = sub >= 1 && sub <= 4 ? 1 : 4;
        for (int32_t c = 0; c < corners; ++c) lower(f64(body + 15 + 16 * c), f64(body + 23 + 16 * c));
    }
    if (kind == 1 && role == kDimExtension) {
        const double dx = f64(body + 31) - f64(body + 15), dy = f64(body + 39) - f64(body + 23);
        // Extension lines shorter than the tolerance are left out; the squares are compared, which
        // saves the root.
        if (dx * dx + dy * dy < eps2_) return 0;
    }
    if (bjwOptionValues()->conversion25d == 1 && e.lh && model) {
        // Runs before the conversion below, so that the figure finds its own end points in the
        // height table.
        if (bjwLevelPoints(body, kind, sub, key, e.level, e.second, scale_, levelFactor_, offset_, heights_.get()) != 0)
            return 1;
    }

    const double z = zLevel(g, l);
    const JwwSettings* settings = &header_->settings;
    int32_t matched = -1;
    int32_t ids[kPartIds], idCount = 0;
    int32_t r = 0;
    length_ = 0;
    double* out = buffer_.data();
    switch (kind) {
    case 1:
        r = bjwMakeSen(body, scale_, levelFactor_, ox, oy, out, &length_, settings, key, z, heights_.get(),
                       pipes_.get(), &matched);
        break;
    case 2:
        r = bjwMakeEnko(sub, body, scale_, levelFactor_, ox, oy, out, &length_, settings, key, z, heights_.get(),
                        &matched);
        break;
    case 3:
        r = bjwMakePoint(file_, body, scale_, ox, oy, out, settings, z);
        // Unlike the other kinds, a failed point ends the import here instead of being counted as
        // a skipped figure.
        if (r != 0) return 1;
        length_ = 13;
        break;
    case 4:
        // Already evaluated in the first pass. The strings still have to be stepped over.
        if (b.flags & 0x8000) return trailing(kind, body);
        r = bjwMake(file_, body, scale_, levelFactor_, ox, oy, out, kJwwFigureWords, &length_, ids, kPartIds, &idCount,
                    settings, z);
        break;
    case 6:
        r = bjwMakeSolid(file_, sub, body, scale_, levelFactor_, ox, oy, out, &length_, settings, key, z,
                         heights_.get(), &matched);
        break;
    case 7: {
        if (ensureClass() != 0) return 1;
        const uint32_t number = u32(body + 55);
        int32_t name = 0;
        if (partNameOf(number, &name) != 0) return 1;
        Block* slot = nullptr;
        // Uses the entry a definition left unplaced, or adds one. Three placements of block 7 thus
        // make three entries, each with its own layer, owner and frame.
        for (Block& bl : blocks_)
            if (bl.number == number && !bl.placed) slot = &bl;
        if (!slot) {
            blocks_.push_back(Block{});
            slot = &blocks_.back();
        }
        slot->number = number;
        slot->partName = name;
        slot->owner = owner_;
        slot->group = g;
        slot->layer = l;
        // The placement is only noted; placeBlocks makes the instance once both lists are read, so
        // a block may be placed ahead of its definition.
        slot->placed = true;
        bjwBlockFrame(body, scale_, levelFactor_, ox, oy, &slot->frame);
        return 0;
    }
    default: return 0;
    }
    if (r != 0 || length_ < 1) {
        errors_ = true;
        previousCurve_ = b.attribute;
        return 0;
    }
    if (!model) {
        double identity[12];
        m_a6tmi3(identity);
        std::vector<double> flat(kJwwFigureWords);
        int32_t words = 0;
        if (a7TransformStream(identity, out, length_, flat.data(), kJwwFigureWords, &words) != 0) return 1;
        // The result goes back into buffer_ with its new length, because join and fileFigure take
        // the figure from there.
        std::copy(flat.begin(), flat.begin() + words, out);
        length_ = words;
    }
    // join changes the database, so it stands last and runs only when all else holds. Curve number
    // 0 means no curve: lines numbered 5, 5, 0, 0 can give one polyline and two single lines.
    const bool joined = kind == 1 && owner_ == 0 && b.attribute != 0 && b.attribute == previousCurve_ &&
                        length_ < kJoinBelow && !oblique && join(length_);
    previousCurve_ = b.attribute;
    if (joined) return 0;
    return fileFigure(g, l, oblique, matched, ids, idCount);
}

int32_t Import::placeBlocks()
{
    const PartsApi& parts = kv::parts::api();
    const int32_t saved = azerr;
    for (const Block& b : blocks_) {
        // An entry that still has no placement belongs to a definition that is not used anywhere,
        // and there is nothing to draw for it.
        if (!b.placed) continue;
        LayerEntry& e = layers_[16 * b.group + b.layer];
        int32_t kernel = 0, figure = 0;
        const int32_t kind = kind_ == 3 ? 1 : 2;
        if (b.owner != 0) {
            const int32_t set = m_a4sf1(e.layer, kOwnerSide);
            if (set == 0 || m_a4ci(set, &kernel) != 0 || kernel == 0)
                return tell(12507, "図形カーネルの作成に失敗しました。（Ｃ）"), 1;
            int32_t from = 0, attributes = 0;
            a7GetReadFrame(&from, &attributes);
            a7SetReadFrame(0, attributes);
            const int32_t r = parts.abWritePartInstance(kind, b.partName, b.frame.values, 0, &figure);
            a7SetReadFrame(from, attributes);
            if (r != 0 || figure == 0) return tell(12509, "座標系の指定に失敗しました。（Ａ）"), 1;
            m_a4l(kernel, kKernelFigure, figure, 0);
            m_a4l(kernel, kKernelPart, b.partName, kPartSide);
            // A placement inside a definition is linked to the owning part, so it appears with
            // every instance of that part.
            m_a4l(b.owner, kOwnedSide, kernel, kOwnerSide);
            continue;
        }
        int32_t system = 0, from = 0, attributes = 0, previous = 0;
        b0LayerCoordSystem(e.cell, &system);
        a7GetReadFrame(&from, &attributes);
        a7SetReadFrame(system, attributes);
        a7SwapCoordSystem(system, &previous);
        b0NewCellEntry(e.cell, &kernel);
        if (kernel == 0) return tell(12508, "図形カーネルの作成に失敗しました。（Ｄ）"), 1;
        if (parts.abWritePartInstance(kind, b.partName, b.frame.values, 0, &figure) != 0 || figure == 0) {
            // The entry was made before the instance, so it is removed again when the instance
            // fails; an empty one would otherwise remain in the cell.
            b4DeleteTree(&kernel, 1);
            return tell(12510, "座標系の指定に失敗しました。（Ｂ）"), 1;
        }
        if (b0FileInCell(kernel, figure) != 0) errors_ = true;
        m_a4l(kernel, kKernelPart, b.partName, kPartSide);
    }
    azerr = saved;
    return 0;
}

void Import::raiseLayers()
{
    const bool interactive = bjInteractive(kBjJww) == 1;
    for (int32_t g = 0; g < 16; ++g)
        for (int32_t l = 0; l < 16; ++l) {
            LayerEntry& e = layers_[16 * g + l];
            if ((e.flags & kRaiseLine) == 0 || e.cell == 0) continue;
            // Turns a marker point from file into drawing coordinates with the offset and scale
            // used for the figures, so that both still match.
            const auto drawing = [&](double x, double y, double* p) {
                p[0] = (x + offset_[0]) * scale_;
                p[1] = (y + offset_[1]) * scale_;
                p[2] = 0;
            };
            double ref[3], line[6], base[3];
            // Without a reference point the layer is raised by the lower-left corner that
            // secondPass gathered.
            if (e.flags & kRefPoint) drawing(e.ref[0], e.ref[1], ref);
            else drawing(e.corner[0], e.corner[1], ref);
            drawing(e.raise[0], e.raise[1], line);
            drawing(e.raise[3], e.raise[4], line + 3);
            // Gives the line a fixed direction, whichever way it was drawn. A base point below may
            // turn it round again.
            bjwPointOrder(line);
            if (e.flags & kBasePoint) {
                drawing(e.base[0], e.base[1], base);
                const auto d2 = [&](const double* p) {
                    return (p[0] - base[0]) * (p[0] - base[0]) + (p[1] - base[1]) * (p[1] - base[1]) +
                           (p[2] - base[2]) * (p[2] - base[2]);
                };
                // The end nearer to the base point comes first: with base (10, 0) the line (0, 0)
                // to (9, 0) has squared distances 100 and 1 and is turned round.
                if (d2(line) > d2(line + 3))
                    for (int32_t k = 0; k < 3; ++k) std::swap(line[k], line[3 + k]);
            } else {
                std::copy(line, line + 3, base);
            }
            int32_t system = 0, from = 0, attributes = 0, previous = 0;
            b0LayerCoordSystem(e.cell, &system);
            a7GetReadFrame(&from, &attributes);
            a7SetReadFrame(system, attributes);
            // A layer that cannot be raised is left as it is, its oblique step is skipped, and the
            // other layers go on.
            if (bjltrt(line, base, ref, e.cell) != 0) {
                errors_ = true;
                continue;
            }
            if ((e.flags & kOblique) == 0) continue;
            char text[200];
            int32_t figures[2] = {}, n = 0, cursor = 0;
            // Room for two although one is wanted: a second figure then shows in n and the layer
            // is skipped.
            m_a4sf(e.obliqueKernel, kKernelFigure, figures, 2, &n, &cursor);
            if (n != 1) {
                std::snprintf(text, sizeof text,
                              "レイヤＧ%d－レイヤ%dに色６補助線が存在しないため引き起こし（斜）をスキップします。", g,
                              l);
                if (interactive) say(text);
                continue;
            }
            std::vector<double> s(kJwwFigureWords);
            int32_t length = 0, at = 0;
            const int32_t saved = azerr;
            const int32_t read = a7ReadFigure(figures[0], s.data(), kJwwFigureWords, &length, &at);
            azerr = saved;
            const int32_t p = read == 0 ? polylineAt(s.data(), length) : -1;
            // Six values are two points in space, the least an axis needs.
            if (p < 0 || kv::db::headerCount(&s[size_t(p)]) < 6) {
                std::snprintf(text, sizeof text,
                              "レイヤＧ%d－レイヤ%dに色６補助線図形が存在しないため引き起こし（斜）をスキップします。",
                              g, l);
                if (interactive) say(text);
                continue;
            }
            double axis[6];
            std::copy(s.begin() + p + 1, s.begin() + p + 7, axis);
            // The axis runs upwards: its lower end comes first.
            if (axis[5] < axis[2])
                for (int32_t k = 0; k < 3; ++k) std::swap(axis[k], axis[3 + k]);
            if (bjltrt2(line, axis, e.cell) != 0) errors_ = true;
            (void)previous;
        }
}

// The entries of the cells, in order.
std::vector<int32_t> entriesOf(const std::vector<int32_t>& cells)
{
    std::vector<int32_t> all, batch(1000);
    for (const int32_t cell : cells) {
        int32_t cursor = 0;
        do {
            int32_t n = 0;
            m_a4sfh(cell, 4, batch.data(), int32_t(batch.size()), 1, &n, &cursor);
            // The count is held within the batch before it is used as a length.
            n = std::clamp(n, 0, int32_t(batch.size()));
            all.insert(all.end(), batch.begin(), batch.begin() + n);
            // Ends the loop even if the cursor is not 0, which would otherwise repeat forever
            // without new entries.
            if (n == 0) break;
        } while (cursor != 0);
    }
    return all;
}

int32_t Import::finish()
{
    // The guide lines go now that raiseLayers has read them, and before the cells are shown, so
    // they do not appear.
    if (!obliqueCells_.empty()) b0DeleteCellList(obliqueCells_.data(), int32_t(obliqueCells_.size()));
    if (win_ > 0) {
        int32_t mode = 0;
        awGetDrawMode(win_, &mode);
        if (mode == 0) {
            // Switched only if the window was in mode 0. backBuffer_ notes it, so that the mode is
            // set back once, here or in restore.
            awSetDrawModeCur(1);
            backBuffer_ = true;
        }
    }
    if (takeOver_) sheetTakeOver();
    std::vector<int32_t> cells;
    // Cells that are no longer valid are left out, so the calls below are given existing ones.
    for (const LayerEntry& e : layers_)
        if (e.cell != 0 && m_a4vc(e.cell) != 0) cells.push_back(e.cell);
    // The cells were made without entering them in the windows.
    for (int32_t c : cells) b0RegisterCell(kind_, c);
    if (win_ > 0 && !cells.empty()) {
        if (kind_ == 1) {
            for (int32_t c : cells) b0ShowCellInWin(win_, c);
        } else {
            // The cells' states alone do not draw what was filed into them:
            // their new entries are announced as created, as an import's are.
            const std::vector<int32_t> made = entriesOf(cells);
            if (!made.empty()) b0ceCreated(made.data(), int32_t(made.size()));
            b0ShowInWindow(win_, cells.data(), int32_t(cells.size()), 2);
        }
    }
    if (backBuffer_) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
    }
    backBuffer_ = false;
    if (bjwOptionValues()->background == 1) {
        // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128/255 and blue 1.
        const uint32_t c = header_->settings.words[0];
        const float rgb[3] = {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                              float((c >> 16) & 0xFF) / 255.0f};
        kv::materials::api().bcSetSysColor(1, rgb);
    }
    // Comes before the closing message, so the file is closed and cursor and redraw are back while
    // the box is open.
    restore();
    if (errors_) tell(2508, "ＪＷＷ入力で一部エラーが発生しましたがスキップしました。", 1);
    else tell(2504, "ＪＷＷファイルの取り込みが完了しました。", 0);
    if (undoBegun_) undo_end_plain();
    undoBegun_ = false;
    bjwFreeImages();
    return azerr = 0;
}

int32_t Import::run(const char* name, int32_t length)
{
    kv::WorkLevel level("BJWIMPJW");
    double eps = 0;
    m_a6z7eg(&eps);
    eps2_ = eps * eps;
    // Everything restore gives back is read before the first step that can fail; the fail after
    // bjwclr1 already relies on it.
    myGetCursorShape(&cursor_);
    b0GetRedrawSuspend(&suspended_);
    slot_ = kv::parts::api().abGetDbSlot();
    coordSystem_ = a7CurrentCoordSystem();

    awGetCurWin(&win_);
    int32_t winKind = 0;
    if (win_ > 0) awGetWinKind(win_, &winKind);
    // Any window that is no sheet, or no window at all, imports into the model.
    kind_ = winKind == 1 ? 1 : 3;
    if (kind_ == 1) b0GetCurGroupId(1, &sheet_);
    // Must come before bjwclr1, which chooses its names by this target.
    bjSetImportTarget(kBjJww, kind_);
    if (bjwclr1() != 0) return fail();
    prefix_ = bjModelPrefix(kBjJww);

    if (const int32_t r = begin(name, length); r != 0) {
        if (r == -1) {
            // No file was chosen: the surroundings are put back without a message, and no undo
            // step exists yet to be ended.
            restore();
            return azerr = 0;
        }
        return fail();
    }
    if (header() != 0) return fail();
    // Needs scale and paper from the header, and must precede the first pass, which already stores
    // height points with this scale and offset.
    if (kind_ == 1 && bjwOptionValues()->sheetScale != 0) sheetFit();
    if (!roomFor(0)) return fail();
    const int32_t start = m_aicqcur(file_);
    // The first pass only gathers 2.5D data; the lists are read twice.
    if (list(1, 0) != 0 || list(1, 0) != 0) return fail();
    // The pictures stand behind the lists, so they are read here, where the first pass has just
    // ended, before going back to the start.
    if (header_->version >= 700) {
        uint32_t images = 0;
        int32_t got = 0;
        if (m_aicrd(file_, &images, 4, &got) != 0 || got != 4) return fail();
        if (images != 0 && bjwrimg(file_, images) != 0) return fail();
    }
    if (m_aiclsk(file_, start, 0) != 0) return fail();
    // The second pass reads the same bytes again, so the index starts from the same value as in
    // the first. No layer counts as ready yet.
    index_ = 0x7FFF;
    pair_ = -1;
    if (list(2, 0) != 0 || list(2, 0) != 0) return fail();
    if (placeBlocks() != 0) return fail();
    // Works on what the second pass filed and needs the markers it gathered, so it cannot run
    // earlier.
    if (bjwOptionValues()->conversion25d == 1 && kind_ == 3) raiseLayers();
    return finish();
}

}  // namespace

extern "C" {

int32_t BJWIMPJW(const char* name, int32_t length)
{
    // A fresh object for every call, so nothing carries over from an earlier import. The result is
    // 0 when done or when no file was chosen, and 12 for a failure.
    Import import;
    return import.run(name, length);
}

// Enters the points of one figure into the height table with the layer's two heights. A point the
// layer already has is left alone, so heights given by a 2.5D text win. Other kinds add nothing
// and give 0; 1 means the table is full.
int32_t bjwLevelPoints(const unsigned char* record, int32_t kind, int32_t subKind, int32_t layerKey, double h1,
                       double h2, double scale, double levelFactor, const double* offset, HeightPointTable* heights)
{
    double pts[8];
    int32_t n = 0;
    const auto at = [&](int32_t byte) {
        pts[2 * n] = f64(record + byte);
        pts[2 * n + 1] = f64(record + byte + 8);
        ++n;
    };
    switch (kind) {
    case 1: at(15), at(31); break;
    case 2:
    case 3:
    case 4: at(15); break;
    case 6:
        at(15);
        if (subKind >= 1 && subKind <= 4) break;
        at(31), at(47), at(63);
        {
            const auto near = [&](int32_t a, int32_t b) {
                const double dx = pts[2 * a] - pts[2 * b], dy = pts[2 * a + 1] - pts[2 * b + 1];
                return dx * dx + dy * dy <= 0.1;
            };
            // A triangle is stored with its fourth corner repeating the first or the third, and
            // that corner is dropped. The 0.1 is a squared distance, so about 0.32 units.
            if (near(3, 0) || near(3, 2)) n = 3;
        }
        break;
    default: return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double x = (pts[2 * i] + offset[0]) * scale, y = (pts[2 * i + 1] + offset[1]) * scale;
        bool known = false;
        // Compared in drawing units and within the layer only: the same place on another layer
        // gets a point of its own.
        for (int32_t k = 0; k < heights->count && !known; ++k)
            known = heights->layer[k] == layerKey &&
                    (heights->x[k] - x) * (heights->x[k] - x) + (heights->y[k] - y) * (heights->y[k] - y) <= 0.1;
        if (known) continue;
        // Both limits are tested before anything is written, as each point takes two values from
        // the shared array.
        if (heights->count >= kHeightRoom || heights->used + 2 > kHeightRoom * kJwwHeightValues) {
            char text[100];
            std::snprintf(text, sizeof text, "2.5Dデータが%d個を超えました。", kHeightRoom);
            say(text);
            return 1;
        }
        const int32_t k = heights->count++;
        heights->x[k] = x;
        heights->y[k] = y;
        heights->layer[k] = layerKey;
        heights->values[k] = 2;
        heights->oblique[k] = 0;
        heights->value[heights->used] = (h1 + offset[2]) * levelFactor;
        heights->value[heights->used + 1] = (h2 + offset[2]) * levelFactor;
        heights->used += 2;
    }
    return 0;
}

void bjwPointOrder(double* line)
{
    // Orders the ends from left to right, and from bottom to top when x is equal: (5, 0) to (2, 3)
    // is turned round, and so is (2, 5) to (2, 1). z is swapped along but does not decide.
    if (line[3] < line[0] || (line[3] == line[0] && line[4] < line[1]))
        for (int32_t k = 0; k < 3; ++k) std::swap(line[k], line[3 + k]);
}

}  // extern "C"
