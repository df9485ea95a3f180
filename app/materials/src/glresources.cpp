// Texture display lists and texture objects.
#include "materials/glresources.h"

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "graphics/render.h"
#include "kvui/gl.h"
#include "materials/colourlists.h"
#include "materials/teximage.h"
#include "view/background.h"
#include "view/checks.h"
#include "view/dispjournal.h"

namespace {

using Context = const void*;

struct Resources {
    std::vector<int32_t> requests;
    bool dirty = false;
    bool compiling = false;
    std::map<std::pair<Context, int32_t>, uint32_t> objects;
    // Objects and lists to delete when their context is current again.
    std::map<Context, std::vector<uint32_t>> deadObjects;
    std::map<Context, std::set<int32_t>> fresh;  // lists holding their texture's current image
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

}  // namespace

extern "C" {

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    awUploadImageTexture(image.data(), static_cast<int32_t>(image.size() * sizeof(double)));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    r.objects[key] = object;
    return object;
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
            if (words <= 0) continue;
            // Made outside the list: the list only binds it. Without an
            // image it binds none, so nothing stale is drawn.
            const uint32_t object = bcTexObject(texture);
            ajNewList(texture);
            glBindTexture(GL_TEXTURE_2D, object);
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
        r.compiling = false;
    }
    if (!r.compiling) bcCompilePendingColourLists();
}

}  // extern "C"
