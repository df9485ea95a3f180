// The QVF import command: one exchange file read into the current drawing
// as the undo step "QVF入力", rolled back whole when it fails.
//
// The record area grows in place on the work-buffer stack: nothing called
// while records are read may leave words of this level behind it.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "db/stream.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwad/takes.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/table.h"
#include "parts/api.h"
#include "qvf/api.h"
#include "qvf/import.h"
#include "qvf/qvtread.h"
#include "qvf/worklists.h"
#include "report.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/modal.h"

namespace kv::qvf {
namespace {

constexpr int32_t kArea = 200000;
constexpr int32_t kModel = 3;

bool endsWith(const char* path, int32_t length, const char* ext)
{
    return length >= 4 && strncasecmp(path + length - 4, ext, 4) == 0;
}

using kv::db::highInt;
using kv::db::lowInt;

// The record area: one block of the level, grown in place.
class Area {
public:
    bool take()
    {
        if (m_adgwbd(kArea, &words_) != 0 || !words_) return false;
        size_ = kArea;
        return true;
    }
    // Room for at least count + 1 words.
    bool fit(int64_t count)
    {
        const int64_t usable = size_ - 1;
        if (count <= usable) return true;
        return grow(count - usable);
    }
    bool grow(int64_t more)
    {
        if (more <= 0) return true;
        if (size_ + more > INT32_MAX) return false;
        double* next = nullptr;
        if (m_adgwbd(static_cast<int32_t>(more), &next) != 0 || next != words_ + size_) return false;
        size_ += more;
        return true;
    }
    double* words() const { return words_; }
    int32_t usable() const { return static_cast<int32_t>(size_ - 1); }

private:
    double* words_ = nullptr;
    int64_t size_ = 0;
};

// One open exchange file of either form.
class Source {
public:
    ~Source() { close(); }
    // 0 or azerr x 1000 + 3.
    int32_t open(const char* path, bool text)
    {
        text_ = text;
        azerr = 0;
        if (text) {
            qvtSetEncoding(m_aiGetFileEncoding(path, static_cast<int32_t>(std::strlen(path))));
            if (m_aifopn(&stream_, path, "r") != 0 || !stream_) return failOpen();
        } else {
            if (m_aicopn(path, "I", "INTO", &number_) != 0 || number_ <= 0) {
                number_ = 0;
                return failOpen();
            }
            const int32_t size = m_aiqfsz(path);
            left_ = bytes_ = size > 0 ? size : 0;
        }
        return 0;
    }
    // The next record into the area: 0 with *words (0 at the end), or the
    // command's failure code.
    int32_t next(Area& area, int32_t* words)
    {
        *words = 0;
        return text_ ? nextText(area, words) : nextBinary(area, words);
    }
    int32_t rewind()
    {
        left_ = bytes_;
        if (text_) return m_aifsek(stream_, 0, 0);
        return m_aiclsk(number_, 0, 0);
    }
    int32_t position() const { return text_ ? m_aiftel(stream_) : static_cast<int32_t>(bytes_ - left_); }
    void close()
    {
        if (number_ > 0) m_aiccls(number_);
        if (stream_) m_aifcls(stream_);
        // The snap figures and the hatch table are Shift-JIS whatever this file was.
        if (text_) qvtSetEncoding(0);
        number_ = 0;
        stream_ = nullptr;
    }

private:
    int32_t failOpen() { return (azerr != 0 ? azerr : 1) * 1000 + 3; }

    int32_t nextBinary(Area& area, int32_t* words)
    {
        double* w = area.words();
        int32_t got = 0;
        azerr = 0;
        if (m_aicrd(number_, w, 8, &got) != 0) return azerr * 1000 + 3;
        if (got == 0) return 0;
        left_ -= got;
        if (got != 8) return azerr * 1000 + 4;
        // The head's count comes from outside: it must fit what the file
        // still holds before the area grows for it.
        const int64_t count = kv::db::halfOf<uint32_t>(w, 4);
        if (count * 8 > left_) return azerr * 1000 + 4;
        if (!area.fit(count)) return 1;
        w = area.words();
        if (count > 0) {
            azerr = 0;
            const int64_t want = count * 8;
            if (m_aicrd(number_, w + 1, static_cast<int32_t>(want), &got) != 0 || got != want) return azerr * 1000 + 4;
            left_ -= got;
        }
        *words = static_cast<int32_t>(count + 1);
        return 0;
    }

    int32_t nextText(Area& area, int32_t* words)
    {
        const QvfApi& q = api();
        for (;;) {
            const int32_t at = m_aiftel(stream_);
            int32_t n = 0;
            azerr = 0;
            const int32_t r = q.CETIN ? q.CETIN(stream_, area.words(), area.usable(), &n) : 2000;
            if (r == 1) {
                if (!area.grow(kArea)) return 1;
                m_aifsek(stream_, at, 0);
                continue;
            }
            if (r != 0) return (azerr != 0 ? azerr : r) * 1000 + 3;
            *words = n;
            return 0;
        }
    }

    bool text_ = false;
    int32_t number_ = 0;
    FILE* stream_ = nullptr;
    int64_t bytes_ = 0, left_ = 0;
};

// A layer name of the class "ST" (the part before the first '.' or blank).
bool classST(int32_t layer)
{
    char name[64] = {};
    int32_t length = 0;
    if (m_a5gnam(layer, name, sizeof name, &length) != 0 || length < 2) return false;
    return name[0] == 'S' && name[1] == 'T' && (length == 2 || name[2] == '.' || name[2] == ' ');
}

// After a new group: the model gets a current layer when it has none.
void ensureModelLayer()
{
    int32_t current = 0;
    b0GetCurLayerId(kModel, &current);
    if (current > 0) return;
    int32_t cursor = 0;
    do {
        int32_t ids[100] = {}, got = 0;
        b0LayerListNext(kModel, ids, 100, &got, &cursor);
        for (int32_t i = 0; i < got && i < 100; ++i)
            if (ids[i] > 0 && !classST(ids[i])) {
                b0SetCurLayer(kModel, ids[i]);
                return;
            }
    } while (cursor != 0);
    char name[256] = {};
    int32_t length = 0, layer = 0;
    b0UniqueLayerName(kModel, name, sizeof name, &length);
    if (length > 0 && b0NewLayer(kModel, 0, name, length, &layer) == 0 && layer > 0) b0SetCurLayer(kModel, layer);
}

}  // namespace
}  // namespace kv::qvf

extern "C" {

int32_t cefget(char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (capacity > 0) buffer[0] = '\0';
    azmGuidePush();
    azmGuideSetShow(3801);
    char folder[261] = {};
    int32_t folderLength = 0;
    system_file_path("DXSERVER", 8, folder, 260, &folderLength);
    folder[std::max(0, std::min(folderLength, 260))] = '\0';
    for (;;) {
        int32_t n = 0;
        if (capacity < 2 || openFileDialogDefault(12, 0, folder, buffer, capacity - 1, &n) != 0 || n <= 0) {
            azerr = 1;
            if (capacity > 0) buffer[0] = '\0';
            azmGuidePop();
            return 1;
        }
        n = std::min(n, capacity - 1);
        buffer[n] = '\0';
        if (!kv::qvf::endsWith(buffer, n, ".qvb") && !kv::qvf::endsWith(buffer, n, ".qvt")) {
            kv::qvf::report("cefget", 3811, 0);
            continue;
        }
        int32_t slash = -1;
        for (int32_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
                ++i;  // a double-byte character
                continue;
            }
            if (c == '\\' || c == '/') slash = i;
        }
        if (slash >= 0) b1SetConfigValue("DXSERVER", 8, buffer, slash + 1);
        *length = n;
        azmGuidePop();
        return 0;
    }
}

int32_t ceifil(const char* name, int32_t length)
{
    using namespace kv::qvf;
    const PartsApi& parts = kv::parts::api();
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    int32_t suspended = 0;
    b0GetRedrawSuspend(&suspended);
    ExchangeImportState& st = importState();
    st.kind = kModel;
    const int32_t slot = parts.abGetDbSlot();

    m_adowbn("ceifil");
    ceRefreshFrameIds();
    ceImportFailuresReset();
    st.target = 0;
    st.layer = st.cell = 0;
    st.newLayers = 0;
    st.groupCreated = 0;
    Area area;
    Source source;
    bool undoBegun = false, deferred = false, window = false, progress = false;

    auto redrawDeferred = [&] {
        if (!deferred) return;
        awSetDrawModeCur(-1);
        awRedrawAllB();
        deferred = false;
    };
    // A failure drops what the read built and rolls the undo step back.
    auto finish = [&](int32_t result, bool failed) {
        if (failed) {
            azerr = result;
            source.close();
            ceKeySetsDrop();
        }
        redrawDeferred();
        if (suspended == 0) b0SetRedrawSuspend(-1);
        m_adcwbn("ceifil");
        parts.abSetDbSlot(slot);
        if (failed) kv::qvf::report("ceifil", 14001, result);
        mySetCursorShape(cursor);
        if (undoBegun) {
            if (failed) undo_abort();
            else undo_end_plain();
        }
        if (progress) b1ProgressEnd();
        azerr = result;
        return result;
    };
    auto commonEnd = [&](int32_t result) { return finish(result, false); };
    auto failure = [&](int32_t result) { return finish(result, true); };

    if (!area.take()) return failure(1);

    char path[256] = {};
    int32_t n = length;
    if (length == 0) {
        if (cefget(path, 256, &n) != 0) return commonEnd(0);
    } else {
        if (length < 0) n = name ? static_cast<int32_t>(strnlen(name, 256)) : 0;
        if (n > 255 || n <= 0) return commonEnd(0);
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    path[n] = '\0';

    const int32_t size = m_aiqfsz(path);
    const auto estimate = static_cast<int32_t>(static_cast<float>(size > 0 ? size : 0) * 1.5f);
    const bool text = endsWith(path, n, ".qvt");
    if (!text && !endsWith(path, n, ".qvb")) return failure(2);
    if (const int32_t r = source.open(path, text); r != 0) return failure(r);

    undo_begin("QVF入力");
    undoBegun = true;
    if (suspended == 0) b0SetRedrawSuspend(1);
    int32_t win = 0;
    awGetCurWin(&win);
    if (win > 0) {
        int32_t mode = 0;
        awGetDrawMode(win, &mode);
        if (mode == 0) {
            awSetDrawModeCur(3);
            deferred = true;
        }
        window = true;
    }
    azmGuideSetShow(3803);
    if (estimate > 10000) {
        b1ProgressBegin("QVFファイルを読み込んでいます...", -1, 1, estimate + 1, 0);
        progress = true;
    }

    // Phase one looks for the version record; phase two imports.
    bool versionFound = false, importing = false, first = true;
    for (;;) {
        int32_t words = 0;
        if (const int32_t r = source.next(area, &words); r != 0) return failure(r);
        if (words == 0) break;
        const double* w = area.words();
        if (!importing) {
            if (lowInt(w) == 30008) {
                const int32_t v = words >= 2 ? highInt(w + 1) : 0;
                if (v < 1 || v > 5) return failure(6);
                st.version = v;
                versionFound = importing = true;
                if (!first) {
                    if (source.rewind() != 0) return failure(azerr * 1000 + 3);
                }
            }
            first = false;
            continue;
        }
        if (progress) b1ProgressStep(source.position());
        if (ceImportRecords(0, w, words) != 0) return failure(5);
    }
    if (!versionFound) return failure(6);
    source.close();
    azmGuideSetShow(3804);

    if (ceimnt() != 0) return failure(1);
    {
        int32_t counts[5] = {};
        ceWorkListCounts(counts);
        int32_t* ids = nullptr;
        int32_t got = 0;
        if (counts[0] > 0 && (m_adgwbl(counts[0], &ids) != 0 || !ids)) return failure(1);
        // Also drops the layer names the file made in vain.
        if (cekget(ids, counts[0], &got) != 0) return failure(1);
        if (window && got > 0) b0ceCreated(ids, got);
    }
    redrawDeferred();
    if (suspended == 0) b0SetRedrawSuspend(0);
    if (st.groupCreated != 0) ensureModelLayer();
    ceKeySetsDrop();
    // The current cell may be a new one: its display attributes become the
    // current settings, as after any change of cell.
    cwShowCurCellAttrs();
    // A damaged stream imports what it can; the user learns how much not.
    if (const int32_t lost = ceImportFailures(); lost > 0) kv::qvf::report("ceifil", 3805, lost);
    suspended = 1;  // resumed above
    return commonEnd(0);
}

}  // extern "C"
