// The window property store: one chained item per view window in a shared
// cell area, holding a keyed variable list; titles and 表示 entries are made
// from it.
//
// Invariants
//  - Word 1 of an item is the end of its list (0 empty); the list starts at
//    word 2. A value is {byte count, bytes zero-padded to words}; the kernel's
//    list holds at most 255 words a value, so a longer value continues under
//    the two-word keys {key, 1}, {key, 2}, {key, 3}. A value of up to 1016
//    bytes is one entry under its one-word key.
//  - The key list only grows (at most 10 keys); a title is the values in its
//    order.
//  - The area grows by 50 cells whenever it runs out, so a put fails only
//    when memory does.
//  - An item read back from a saved layout is checked whole before it is
//    stored; damaged items are refused.
#include "view/props.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../internal.h"
#include "hlwa4/area.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "view/checks.h"
#include "window/winops.h"

namespace kv::view {
namespace {

constexpr int32_t kKeyCapacity = 10;
constexpr int32_t kCellsStep = 50;
constexpr int32_t kCellWords = 16;
constexpr int32_t kMaxBytes = 4000;
constexpr int32_t kChunkWords = 255;
constexpr int32_t kMaxChunks = 4;  // 1001 words at most
constexpr int32_t kListStart = 2;
constexpr int32_t kTitleBytes = 79;

struct PropStore {
    std::array<int32_t, kKeyCapacity> keys{};
    int32_t count = 0;
    std::array<int32_t, 8> desc{};
    std::vector<int32_t> area;
    int32_t viewMenu = -1;  // the 表示 menu's id once looked up (0 missing)
    int32_t viewMenuDb = -1;

    PropStore() { reset(); }
    void reset()
    {
        keys = {};
        count = 2;
        std::memcpy(&keys[0], "KINO", 4);
        std::memcpy(&keys[1], "SCAL", 4);
        desc = {kCellsStep, kCellsStep, 0, kCellWords, 2, 1, 0, 0};
        area.assign(static_cast<size_t>(kCellsStep * kCellWords), 0);
        viewMenu = viewMenuDb = -1;
    }
    void grow()
    {
        desc[0] += kCellsStep;
        desc[1] += kCellsStep;
        area.resize(static_cast<size_t>(desc[0]) * kCellWords, 0);
    }
};

PropStore& P()
{
    static PropStore s;
    return s;
}

int32_t keyWord(const char* key)
{
    int32_t k = 0;
    std::memcpy(&k, key, 4);
    return k;
}

int32_t keyIndex(int32_t key)
{
    const PropStore& p = P();
    for (int32_t k = p.count - 1; k >= 0; --k)
        if (p.keys[static_cast<size_t>(k)] == key) return k;
    return -1;
}

// Retries an area operation once more after growing the area when it ran out.
template <class Op>
int32_t withRoom(Op op)
{
    const int32_t saved = azerr;
    int32_t r = op();
    if (r == 1) {
        P().grow();
        r = op();
    }
    if (r == 0) azerr = saved;
    return r;
}

int32_t listEnd(int32_t item)
{
    PropStore& p = P();
    int32_t end = 0, got = 0;
    m_a0get(p.desc.data(), p.area.data(), item, 1, &end, &got);
    return got ? end : 0;
}

enum class Read { ok, absent, damaged };

// The value words of key in item ({byte count, data}).
Read readValue(int32_t item, int32_t key, std::vector<int32_t>& value)
{
    PropStore& p = P();
    const int32_t end = listEnd(item);
    std::array<int32_t, kChunkWords> chunk{};
    int32_t length = 0;
    const int32_t r0 = m_a0gvlp(p.desc.data(), p.area.data(), item, kListStart, end, &key, 1, chunk.data(),
                                kChunkWords, &length);
    if (r0 == 1) return Read::absent;
    if (r0 != 0 || length < 1) return Read::damaged;
    const int32_t bytes = chunk[0];
    if (bytes < 0 || bytes > kMaxBytes) return Read::damaged;
    const int32_t total = 1 + (bytes + 3) / 4;
    if (length != std::min(total, kChunkWords)) return Read::damaged;
    value.assign(chunk.begin(), chunk.begin() + length);
    for (int32_t k = 1; static_cast<int32_t>(value.size()) < total; ++k) {
        const int32_t twoKey[2] = {key, k};
        if (m_a0gvlp(p.desc.data(), p.area.data(), item, kListStart, end, twoKey, 2, chunk.data(), kChunkWords,
                     &length) != 0)
            return Read::damaged;
        const int32_t want = std::min(total - static_cast<int32_t>(value.size()), kChunkWords);
        if (length != want) return Read::damaged;
        value.insert(value.end(), chunk.begin(), chunk.begin() + length);
    }
    return Read::ok;
}

int32_t writeValue(int32_t item, int32_t key, const std::vector<int32_t>& value)
{
    PropStore& p = P();
    int32_t end = listEnd(item);
    const auto total = static_cast<int32_t>(value.size());
    int32_t chunks = 0;
    for (int32_t at = 0; at < total; at += kChunkWords, ++chunks) {
        const int32_t twoKey[2] = {key, chunks};
        const int32_t words = std::min(kChunkWords, total - at);
        const int32_t r = withRoom([&] {
            return m_a0pvlp(p.desc.data(), p.area.data(), item, kListStart, &end, twoKey, chunks == 0 ? 1 : 2,
                            value.data() + at, words);
        });
        if (r != 0) return 3;
    }
    for (int32_t k = chunks; k < kMaxChunks; ++k) {
        const int32_t twoKey[2] = {key, k};
        if (k > 0) m_a0dvlp(p.desc.data(), p.area.data(), item, kListStart, &end, twoKey, 2);
    }
    if (withRoom([&] { return m_a0put(p.desc.data(), p.area.data(), item, 1, end); }) != 0) return 3;
    return 0;
}

int32_t newItem(int32_t* item)
{
    PropStore& p = P();
    if (withRoom([&] { return m_a0ga(p.desc.data(), p.area.data(), item); }) != 0) return 3;
    if (withRoom([&] { return m_a0put(p.desc.data(), p.area.data(), *item, 1, 0); }) != 0) {
        m_a0fa(p.desc.data(), p.area.data(), *item);
        return 3;
    }
    return 0;
}

// Whether the words make a list the kernel reads safely: entries whose
// headers add up to the end exactly, with keys of one or two words.
bool soundList(const int32_t* words, int32_t count)
{
    if (count < 1) return false;
    const int32_t end = words[0];
    if (end < 0 || end + 1 > count) return false;
    if (end == 0) return true;
    int32_t p = kListStart;
    while (p < end) {
        const auto bits = static_cast<uint32_t>(words[p - 1]);
        const int32_t k = static_cast<int32_t>(bits & 0xFF), zero = static_cast<int32_t>((bits >> 8) & 0xFF);
        const int32_t room = static_cast<int32_t>((bits >> 16) & 0xFF), v = static_cast<int32_t>(bits >> 24);
        if (k < 1 || k > 2 || zero != 0 || v > room) return false;
        p += k + room + 1;
    }
    return p == end + 1;
}

// The view name of n's function followed by n - 1 as "%2d": the label of
// its 表示 item (shared with the core's awMenuAddWin).
std::string menuLabel(int32_t n) { return winMenuLabel(T().func[n - 1], n); }

int32_t viewMenuId()
{
    PropStore& p = P();
    if (p.viewMenu < 0 || p.viewMenuDb != bnMenuDbId()) {
        std::string name = "表示";
        name.resize(24, ' ');
        int32_t id = 0;
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &id);
        p.viewMenu = id;
        p.viewMenuDb = bnMenuDbId();
    }
    return p.viewMenu;
}

}  // namespace

void freePropItem(WindowTable& t, int i)
{
    const int32_t item = t.propItem[static_cast<size_t>(i)];
    t.propItem[static_cast<size_t>(i)] = 0;
    if (item <= 0) return;
    PropStore& p = P();
    m_a0fa(p.desc.data(), p.area.data(), item);
}

void resetProps() { P().reset(); }

}  // namespace kv::view

using namespace kv::view;

int32_t awPutWinProp(int32_t n, const char* key, const char* data, int32_t length)
{
    if (!exists(n) || T().propArea[n - 1] < 0 || !key || length < 0 || (length > 0 && !data)) return kv::fail(1);
    if (length > kMaxBytes) return kv::fail(4);
    PropStore& p = P();
    const int32_t k = keyWord(key);
    if (keyIndex(k) < 0) {
        if (p.count >= kKeyCapacity) return kv::fail(2);
        p.keys[static_cast<size_t>(p.count++)] = k;
    }
    int32_t& item = T().propItem[n - 1];
    if (item <= 0) {
        int32_t fresh = 0;
        if (newItem(&fresh) != 0) return kv::fail(3);
        item = fresh;
    }
    std::vector<int32_t> value(static_cast<size_t>(1 + (length + 3) / 4), 0);
    value[0] = length;
    if (length > 0) std::memcpy(value.data() + 1, data, static_cast<size_t>(length));
    if (writeValue(item, k, value) != 0) return kv::fail(3);
    return 0;
}

int32_t awgvlp(int32_t n, const char* key, char* out, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    if (!exists(n) || !key || !length) return kv::fail(1);
    const int32_t k = keyWord(key);
    if (keyIndex(k) < 0) return kv::fail(2);
    const int32_t item = T().propItem[n - 1];
    if (item <= 0) return kv::fail(2);
    std::vector<int32_t> value;
    if (readValue(item, k, value) != Read::ok) return kv::fail(1);
    const int32_t bytes = value[0];
    if (bytes > capacity || (bytes > 0 && !out)) return kv::fail(1);
    if (bytes > 0) std::memcpy(out, value.data() + 1, static_cast<size_t>(bytes));
    *length = bytes;
    return 0;
}

int32_t awGetWinProps(int32_t n, char* out, int32_t capacity, int32_t* length)
{
    if (length) *length = 0;
    if (!exists(n) || T().propArea[n - 1] < 0 || !length) return kv::fail(2);
    const int32_t item = T().propItem[n - 1];
    if (item <= 0) return 0;
    const PropStore& p = P();
    int32_t written = 0;
    std::vector<int32_t> value;
    for (int32_t k = 0; k < p.count; ++k) {
        const Read r = readValue(item, p.keys[static_cast<size_t>(k)], value);
        if (r == Read::absent) continue;
        if (r == Read::damaged) return *length = written, kv::fail(3);
        const int32_t bytes = value[0];
        if (written + bytes > capacity) {
            const int32_t room = std::max(capacity - written, 0);
            if (room > 0 && out) std::memcpy(out + written, value.data() + 1, static_cast<size_t>(room));
            *length = written + room;
            return kv::fail(1);
        }
        if (bytes > 0) std::memcpy(out + written, value.data() + 1, static_cast<size_t>(bytes));
        written += bytes;
    }
    *length = written;
    return 0;
}

int32_t awSetScaleTitle(int32_t n)
{
    if (n < 1 || !exists(n)) return 0;
    const int32_t saved = azerr;
    const int32_t onscreen = awCheckWinOnscreen(n);
    azerr = saved;
    const WindowTable& t = T();
    if (onscreen != 0 || t.parentWin[n - 1] != 0 || t.viewOptions[n - 1][kOptProjection] != 1) return 0;
    const double s = t.viewScale[n - 1];
    if (!(s > 0)) return 0;
    const bool enlarged = s >= 1.0;
    std::string text = enlarged ? "    " : "    1/";
    const auto prefix = static_cast<int32_t>(text.size());
    char field[24] = {};
    int32_t count = 0;
    m_aaftoa(enlarged ? s : 1.0 / s, 20 - prefix, 0, field, &count);
    text.append(field, static_cast<size_t>(std::clamp(count, 0, 20 - prefix)));
    if (awPutWinProp(n, "SCAL", text.data(), static_cast<int32_t>(text.size())) != 0) return kv::fail(1);
    return 0;
}

namespace {

// n's title from its properties into *title; false (with *status) when n
// takes none now or the properties cannot be read.
bool titleOf(int32_t n, std::string* title, int32_t* status)
{
    *status = 0;
    if (!exists(n) || T().parentWin[n - 1] != 0) return false;
    if (T().propArea[n - 1] < 0 && WinRestoreMode != 0) return false;
    std::string all(static_cast<size_t>(kMaxBytes * kKeyCapacity), '\0');
    int32_t length = 0;
    if (awGetWinProps(n, all.data(), static_cast<int32_t>(all.size()), &length) != 0) {
        *status = azerr;
        return false;
    }
    // A long title is cut, never split inside a double-byte character.
    length = kv::sjis::wholeCharacters(std::string_view(all.data(), static_cast<size_t>(length)),
                                       std::min(length, kTitleBytes));
    all.resize(static_cast<size_t>(length));
    *title = std::move(all);
    return true;
}

}  // namespace

int32_t awRefreshWinTitle(int32_t n)
{
    std::string title;
    int32_t status = 0;
    if (!titleOf(n, &title, &status)) return status;
    if (T().frameWnd[n - 1]) ajwSetFrameTitle(T().frameWnd[n - 1], title.c_str());
    awUpdateWinMenuItem(n, title.data(), static_cast<int32_t>(title.size()));
    return 0;
}

int32_t awSetFrameCaption(int32_t n)
{
    std::string title;
    int32_t status = 0;
    if (!titleOf(n, &title, &status)) return status;
    if (T().frameWnd[n - 1]) ajwSetFrameTitle(T().frameWnd[n - 1], title.c_str());
    return 0;
}

int32_t awUpdateFrameTitle(int32_t n) { return awRefreshWinTitle(n); }

void awUpdateWinMenuItem(int32_t n, const char* text, int32_t length)
{
    if (!exists(n) || T().parentWin[n - 1] != 0 || !text || length < 0) return;
    const int32_t menu = viewMenuId();
    if (menu == 0) return;
    std::string label = menuLabel(n);
    if (label.size() > 256) label.resize(256);
    int32_t item = 0, count = 0, more = 0;
    bnFindItemsByName(menu, label.data(), static_cast<int32_t>(label.size()), &item, 1, &count, &more);
    if (more) {
        // End the search so that the next one starts afresh.
        int32_t rest = 0;
        more = 0;
        int32_t none = 0;
        bnFindItemsByName(0, "", 0, &rest, 1, &none, &more);
    }
    if (count == 0 || item == 0) return;
    // The caption record is rewritten in place (its on and off faces share it).
    int32_t face = 0;
    bnItemFace(item, 0, &face);
    if (face <= 0 || bncdpr(text, length, 1, 0, &face) != 0) return;
    bndtrw(menu, item, 1);
    if (n == awCurWin) bnCheckItem(menu, item, 1);
}

int32_t awGetPropKeys(int32_t* keys, int32_t capacity)
{
    const PropStore& p = P();
    const int32_t count = std::min(p.count, std::max(capacity, 0));
    if (keys) std::copy_n(p.keys.begin(), count, keys);
    return count;
}

void awSetPropKeys(const int32_t* keys, int32_t count)
{
    if (!keys || count < 0) return;
    PropStore& p = P();
    p.count = std::min(count, kKeyCapacity);
    p.keys = {};
    std::copy_n(keys, p.count, p.keys.begin());
}

int32_t awGetWinPropItem(int32_t n, int32_t* words, int32_t capacity, int32_t* count)
{
    if (count) *count = 0;
    if (!exists(n) || !count) return kv::fail(1);
    const int32_t item = T().propItem[n - 1];
    if (item <= 0) return 0;
    PropStore& p = P();
    const int32_t end = listEnd(item);
    if (end + 1 > capacity || !words) return kv::fail(1);
    int32_t got = 0;
    m_a0getn(p.desc.data(), p.area.data(), item, 1, end + 1, words, &got);
    *count = got;
    return 0;
}

int32_t awSetWinPropItem(int32_t n, const int32_t* words, int32_t count)
{
    if (!exists(n)) return kv::fail(1);
    if (!words || !soundList(words, count)) return kv::fail(2);
    int32_t& item = T().propItem[n - 1];
    PropStore& p = P();
    if (item > 0) {
        m_a0fa(p.desc.data(), p.area.data(), item);
        item = 0;
    }
    int32_t fresh = 0;
    if (newItem(&fresh) != 0) return kv::fail(3);
    const int32_t used = words[0] + 1;
    if (withRoom([&] { return m_a0putn(p.desc.data(), p.area.data(), fresh, 1, used, words); }) != 0) {
        m_a0fa(p.desc.data(), p.area.data(), fresh);
        return kv::fail(3);
    }
    item = fresh;
    return 0;
}
