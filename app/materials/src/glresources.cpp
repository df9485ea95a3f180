// Texture display lists and texture objects.
#include "materials/glresources.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "db/stream.h"
#include "forms/pool.h"
#include "graphics/faces.h"
#include "graphics/render.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "materials/colourlists.h"
#include "materials/teximage.h"
#include "view/background.h"
#include "view/checks.h"
#include "view/dispjournal.h"
#include "view/glbind.h"

namespace {

using Context = const void*;

constexpr int32_t kMarkerSlots = 20, kMarkersInUse = 17, kStippleSlots = 100;

// A list drawn per GL context: its number once taken and the state whose
// sign marks it waiting (0 or below).
struct WindowList {
    int32_t number = 0;  // the marker kind or the pattern number
    int32_t list = 0;
    int32_t state = 0;  // markers: 1; stipples: the pattern record's id
};

struct Resources {
    Resources()
    {
        for (int32_t i = 0; i < kMarkersInUse; ++i) markers[static_cast<size_t>(i)] = WindowList{i, 0, 1};
    }
    std::array<WindowList, kMarkerSlots> markers{};
    std::vector<WindowList> stipples;
    // The entries (by index) whose list exists in a context.
    std::map<Context, std::set<size_t>> markersIn, stipplesIn;
    std::vector<int32_t> requests;
    bool dirty = false;
    bool compiling = false;
    std::map<std::pair<Context, int32_t>, uint32_t> objects;
    // Objects and lists to delete when their context is current again.
    std::map<Context, std::vector<uint32_t>> deadObjects;
    std::map<Context, std::set<int32_t>> fresh;  // lists holding their texture's current image
    // Each context's own object for the images loaded without lists.
    std::map<Context, uint32_t> loose;
};
Resources& res()
{
    static Resources r;
    return r;
}

Context current() { return kvui::wglGetCurrentContext(); }

void collect(Context c)
{
    auto it = res().deadObjects.find(c);
    if (it == res().deadObjects.end()) return;
    if (!it->second.empty()) glDeleteTextures(static_cast<int>(it->second.size()), it->second.data());
    res().deadObjects.erase(it);
}

// The decoded image of a texture; empty when it has none or does not decode.
std::vector<double> decoded(int32_t texture)
{
    int32_t words = 0;
    bcTexImageSize(1, texture, &words);
    if (words <= 0) return {};
    std::vector<double> image;
    try {
        image.assign(static_cast<size_t>(words), 0.0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    int32_t got = 0;
    if (bcGetTexImage(1, texture, image.data(), words, &got) != 0 || got < 1) return {};
    image.resize(static_cast<size_t>(got));
    return image;
}

// Blurred both ways and repeated, as a figure without texture parameters
// draws.
void defaultFilters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The entry's list for the current context: taken on first use, marked
// waiting whenever this context lacks it. Waiting is always the negative
// state, never a flip of its sign: a second context asking before the pass
// would otherwise cancel the first one's mark.
int32_t windowList(WindowList& e, std::set<size_t>& in, size_t index)
{
    if (e.list == 0) {
        awAllocRingIds(&e.list, 1);
        if (e.list == 0) return 0;
    } else if (in.count(index)) {
        return e.list;
    }
    e.state = -std::abs(e.state);
    res().dirty = true;
    return e.list;
}

void marked(int32_t& state) { state = state == 0 ? 0 : std::abs(state); }

// Marker shape kind at the given size into the list being compiled: the
// shared marker geometry drawn as lines, loops and filled polygons.
void drawMarkerShape(int32_t kind, float size)
{
    if (kind == 6 || kind == 14) return;  // drawn as plain points
    double marker[2] = {kv::db::makeHeader(kv::db::EC::Marker, 1), 0};
    std::memcpy(&marker[1], &kind, 4);
    std::memcpy(reinterpret_cast<char*>(&marker[1]) + 4, &size, 4);
    const double at[2] = {0, 0};
    std::vector<double> w(4096);
    int32_t n = 0;
    const int32_t status = azerr;
    if (agMarkerShape(marker, at, w.data(), static_cast<int32_t>(w.size()), &n) != 0) {
        azerr = status;
        return;
    }
    int32_t fill = 0;  // the words of the vertex list a face header covers
    for (int32_t pos = 0; pos < n;) {
        const int32_t code = kv::db::headerCode16(&w[static_cast<size_t>(pos)]);
        const int32_t count = kv::db::headerCount(&w[static_cast<size_t>(pos)]);
        if (count < 0 || pos + 1 + count > n) break;
        if (code == 26) {
            fill = count;
            ++pos;
            continue;
        }
        const double* p = &w[static_cast<size_t>(pos) + 1];
        const GLenum mode = fill > 0 ? GL_POLYGON : code == 5 ? GL_LINES : code == 8 ? GL_LINE_LOOP : GL_LINE_STRIP;
        glBegin(mode);
        for (int32_t k = 0; k + 2 < count; k += 3) glVertex3d(p[k], p[k + 1], p[k + 2]);
        glEnd();
        fill = 0;
        pos += 1 + count;
    }
}

void compileMarker(size_t i, Context c)
{
    WindowList& e = res().markers[i];
    ajNewList(e.list);
    drawMarkerShape(e.number, 1.0f);
    ajEndList();
    marked(e.state);
    res().markersIn[c].insert(i);
}

}  // namespace

extern "C" {

int32_t bcMarkerList(int32_t marker)
{
    Resources& r = res();
    const Context c = current();
    for (size_t i = 0; i < r.markers.size(); ++i)
        if (r.markers[i].state != 0 && r.markers[i].number == marker)
            return c ? windowList(r.markers[i], r.markersIn[c], i) : r.markers[i].list;
    return 0;
}

int32_t bcStippleList(int32_t pattern)
{
    Resources& r = res();
    const Context c = current();
    for (size_t i = 0; i < r.stipples.size(); ++i)
        if (r.stipples[i].number == pattern)
            return c ? windowList(r.stipples[i], r.stipplesIn[c], i) : r.stipples[i].list;
    return 0;
}

int32_t bcAddHatchStipple(int32_t pattern, int32_t record)
{
    Resources& r = res();
    if (record <= 0) return kv::fail(1);
    for (size_t i = 0; i < r.stipples.size(); ++i)
        if (r.stipples[i].number == pattern) {
            // New bits: every context compiles them again.
            r.stipples[i].state = -record;
            for (auto& [c, in] : r.stipplesIn) in.erase(i);
            if (r.stipples[i].list != 0) r.dirty = true;
            return 0;
        }
    if (static_cast<int32_t>(r.stipples.size()) >= kStippleSlots) return kv::fail(1);
    r.stipples.push_back(WindowList{pattern, 0, record});
    return 0;
}

void bcClearHatchStipples(void)
{
    res().stipples.clear();
    res().stipplesIn.clear();
}

int32_t bcGetStipple(int32_t pattern, int32_t* bits)
{
    const Resources& r = res();
    int32_t record = 0;
    for (const WindowList& e : r.stipples)
        if (e.number == pattern) record = std::abs(e.state);
    if (record == 0) return kv::fail(1);
    // The shipped patterns live in the window database, a drawing's own
    // (10000 and above) in the drawing.
    int32_t previous = 0, now = 0;
    m_a2qvcb(&previous);
    const int32_t db = pattern < 10000 ? bxWindowDatabase() : previous;
    if (db == 0) return kv::fail(1);
    if (db != previous) m_a2xvcb(db, &now);
    int32_t got = 0;
    int32_t words[32] = {};
    if (m_a4vc(record) == 1) m_a4gdn(record, 2, 32, words, &got);
    if (db != previous) m_a2xvcb(previous, &now);
    if (got != 32) return kv::fail(1);
    std::memcpy(bits, words, sizeof words);
    return 0;
}

void bcPrepareContextLists(void)
{
    Resources& r = res();
    const Context c = current();
    if (!c) return;
    // A context made anew may reuse a dead one's address: nothing it held
    // is in the new one.
    r.markersIn.erase(c);
    r.stipplesIn.erase(c);
    r.fresh.erase(c);
    for (auto it = r.objects.begin(); it != r.objects.end();)
        it = it->first.first == c ? r.objects.erase(it) : std::next(it);
    r.deadObjects.erase(c);
    // The dead context's object is no one's any more (names live in the
    // share group).
    if (auto it = r.loose.find(c); it != r.loose.end()) {
        glDeleteTextures(1, &it->second);
        r.loose.erase(it);
    }
    const bool was = r.compiling;
    r.compiling = true;
    for (size_t i = r.markers.size(); i-- > 0;)
        if (r.markers[i].list != 0) compileMarker(i, c);
    r.compiling = was;
}

void bcTexListRequest(int32_t texture)
{
    if (texture <= 0) return;
    Resources& r = res();
    if (std::find(r.requests.begin(), r.requests.end(), texture) != r.requests.end()) return;
    const Context c = current();
    if (c && kvui::gl::isList(static_cast<uint32_t>(texture)) && r.fresh[c].count(texture)) return;
    r.requests.push_back(texture);
    r.dirty = true;
}

uint32_t bcTexObject(int32_t texture)
{
    const Context c = current();
    if (!c || texture <= 0) return 0;
    collect(c);
    Resources& r = res();
    const auto key = std::make_pair(c, texture);
    if (auto it = r.objects.find(key); it != r.objects.end()) return it->second;
    std::vector<double> image = decoded(texture);
    if (image.empty()) return 0;
    GLuint object = 0;
    glGenTextures(1, &object);
    if (object == 0) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, object);
    defaultFilters();
    awUploadImageTexture(image.data(), static_cast<int32_t>(image.size() * sizeof(double)));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    r.objects[key] = object;
    return object;
}

int32_t bcTexImageForUpload(int32_t texture, void* block)
{
    int32_t words = 0, got = 0;
    bcTexImageSize(1, texture, &words);
    if (words <= 0 || !block) return kv::fail(1);
    const int32_t status = bcGetTexImage(1, texture, static_cast<double*>(block), words, &got);
    // The caller uploads into the bound texture: never into another
    // texture's object that a list call left bound, nor into the default
    // texture, which the contexts of the share group have in common: a
    // load into it waits for every context's drawing that used it, and the
    // rasterizer, working in each context's own flush, never finishes that.
    const Context c = current();
    if (status == 0 && c) {
        uint32_t& object = res().loose[c];
        if (object == 0) glGenTextures(1, &object);
        glBindTexture(GL_TEXTURE_2D, object);
    }
    return status;
}

void bcTexReleaseUpload(void)
{
    Resources& r = res();
    const auto it = r.loose.find(current());
    if (it == r.loose.end()) return;
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &it->second);
    r.loose.erase(it);
}

void bcTexDropObjects(int32_t texture)
{
    Resources& r = res();
    for (auto it = r.objects.begin(); it != r.objects.end();) {
        if (texture == 0 || it->first.second == texture) {
            r.deadObjects[it->first.first].push_back(it->second);
            it = r.objects.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [c, lists] : r.fresh) {
        if (texture == 0) lists.clear();
        else lists.erase(texture);
    }
}

int32_t bcTexRequestCount(void) { return static_cast<int32_t>(res().requests.size()); }

void bcFlushGlLists(void)
{
    Resources& r = res();
    const Context c = current();
    if (r.dirty && !r.compiling && c) {
        r.dirty = false;
        r.compiling = true;
        collect(c);
        const std::vector<int32_t> requests = r.requests;
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            const int32_t texture = *it;
            int32_t words = 0;
            bcTexImageSize(1, texture, &words);
            if (words <= 0) {
                // Gone: a list left from its image would bind an object
                // deleted with it, whose name GL may give to another.
                if (kvui::gl::isList(static_cast<uint32_t>(texture))) {
                    ajNewList(texture);
                    glBindTexture(GL_TEXTURE_2D, 0);
                    ajEndList();
                }
                continue;
            }
            // Made outside the list: the list only binds it. Without an
            // image it binds none, so nothing stale is drawn.
            const uint32_t object = bcTexObject(texture);
            ajNewList(texture);
            glBindTexture(GL_TEXTURE_2D, object);
            // The object is every figure's: the filters a texture-parameter
            // record set for one figure must not stay for the next.
            if (object != 0) defaultFilters();
            ajEndList();
            r.fresh[c].insert(texture);
        }
        if (!requests.empty()) {
            int32_t window = 0, owner = 0;
            awGetCurGL(&window, &owner);
            std::vector<int32_t> journal = {window, static_cast<int32_t>(requests.size())};
            journal.insert(journal.end(), requests.begin(), requests.end());
            aoJournalRec(26, journal.data(), static_cast<int32_t>(journal.size()));
        }
        r.requests.clear();
        for (size_t i = r.markers.size(); i-- > 0;)
            if (r.markers[i].list != 0 && r.markers[i].state <= 0) compileMarker(i, c);
        for (size_t i = r.stipples.size(); i-- > 0;) {
            WindowList& e = r.stipples[i];
            if (e.list == 0 || e.state > 0) continue;
            ajNewList(e.list);
            marked(e.state);
            int32_t bits[32];
            if (bcGetStipple(e.number, bits) == 0) glPolygonStipple(reinterpret_cast<const GLubyte*>(bits));
            ajEndList();
            r.stipplesIn[c].insert(i);
        }
        r.compiling = false;
    }
    if (!r.compiling) bcCompilePendingColourLists();
}

}  // extern "C"

void kv::materials::resetGlResources() { res() = Resources{}; }
