// Shared by the fuzz entries over a drawing's figures: a fresh scratch
// drawing of the layer model for each input (B0INIT's layer and group, one
// cell), figures filed there by the figure store, and the input's words
// written over those figures' stored streams, as a damaged drawing file
// would hand them over. The kernel's own links stay as the store made them.
//
// An input names its overwrites in sections after a fixed head:
//   [figure u8][at u16][count u16][count 8-byte words]
// figure picks one of the filed figures (modulo their number); at is the
// stream word the words go to (0 replaces the stream from its start and
// cuts it to the words given; above it, the words overwrite in place and
// may run past the stream's end).
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "scratch_drawing.h"

namespace fuzzscene {

// The libraries back at their start (each input starts from the same
// state), the kind tables read and the parts of the program the layer
// model's figure store calls bound as klv binds them. The window system and
// the kind tables are set up once: a run reads the tables and opens no
// window, and a run that leaves one gets the whole reset at the next input.
inline bool setUpLibraries()
{
    static bool started = false;
    if (!started || !kvui::topLevelWindows().empty()) kv::resetLibraries();
    else kv::resetLibrariesExcept({"kvui"});
    m_adinit();
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    if (!tables) return false;
    started = true;
    m_a1SetSlotCount(200);
    m_a2sdbver(1);
    FigureServices f = kv::db::figureServices();
    f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
        return b0NewGroup(kind, 1, name, length, values, record);
    };
    f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
        return b0NewLayer(kind, 1, name, length, record);
    };
    f.layerExcluded = b0IsExcludedModelLayer;
    f.setCurrentLayerGroup = [](int32_t kind, int32_t layer, int32_t group) { b0SetCurrent(kind, layer, group); };
    f.initKindRoots = [] {
        B0INITTwin();
        b0InitSheetSets();
    };
    f.currentKind = b0CurKind;
    kv::db::setFigureServices(&f);
    return true;
}

// The scratch folder, once per process.
inline bool setUpOnce(const char* pattern)
{
    fuzzsupport::quietDebugOutput();
    fuzzsupport::drawingFolder() = fuzzsupport::scratchFolder(pattern);
    std::atexit(fuzzsupport::removeDrawingFiles);
    return true;
}

// One scratch drawing, open and current while the object lives.
class Scene {
public:
    Scene()
    {
        if (!setUpLibraries()) return;
        const std::string base = fuzzsupport::drawingFolder() + "/d";
        if (m_aicopn0((base + ".mst").c_str(), "OI", "OVER", &master_) != 0) return;
        if (m_aicopn0((base + ".wrk").c_str(), "OI", "OVER", &work_) != 0) return;
        if (m_a2init(&id_, master_, work_) != 0 || m_a2open(id_, "M", 0) != 0) return;
        int32_t previous = 0, first = 0;
        m_a2xvcb(id_, &previous);
        if (m_a4cwk(&first) != 0) return;
        B0INIT();
        if (b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &cell_) > 10 || cell_ <= 0) return;
        b0SetCurrent(3, 1, 1);
        ok_ = true;
    }
    ~Scene()
    {
        if (id_ != 0) fuzzsupport::closeDrawing(id_);
        if (work_ > 0) m_aiccls0(work_);
        if (master_ > 0) m_aiccls0(master_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool ok() const { return ok_; }
    int32_t id() const { return id_; }
    int32_t cell() const { return cell_; }

    // Files a stream as a new figure of the cell; false when the store
    // refuses it.
    bool file(std::vector<double> stream)
    {
        int32_t entry = 0;
        if (b0cokl(cell_, stream.data(), static_cast<int32_t>(stream.size()), &entry) != 0 || entry <= 0) return false;
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(entry, 5, ids, 4, &n, &cursor);
        if (n < 1 || ids[0] <= 0) return false;
        entries_.push_back(entry);
        figures_.push_back(ids[0]);
        return true;
    }
    const std::vector<int32_t>& entries() const { return entries_; }
    const std::vector<int32_t>& figures() const { return figures_; }

    // Applies the input's sections from data[at] on; the figures must be
    // composites (the store's default for new figures).
    void overwrite(const uint8_t* data, size_t size, size_t at) const
    {
        while (!figures_.empty() && at + 5 <= size) {
            const int32_t figure = figures_[data[at] % figures_.size()];
            const uint32_t word = data[at + 1] | uint32_t(data[at + 2]) << 8;
            size_t count = data[at + 3] | size_t(data[at + 4]) << 8;
            at += 5;
            count = std::min(count, (size - at) / 8);
            std::vector<int32_t> ints(2 * count);
            if (count > 0) std::memcpy(ints.data(), data + at, count * 8);
            at += count * 8;
            // Stream word k is data word 5 + 2k of the composite record.
            const int32_t first = 5 + 2 * static_cast<int32_t>(word);
            if (word == 0) m_a4pdsz(figure, 4 + 2 * static_cast<int32_t>(count));
            if (count > 0) m_a4pdn(figure, first, static_cast<int32_t>(ints.size()), ints.data());
        }
    }

private:
    int32_t master_ = 0, work_ = 0, id_ = 0, cell_ = 0;
    bool ok_ = false;
    std::vector<int32_t> entries_, figures_;
};

// Stream builders for the scene's figures.
inline double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double d = 0;
    std::memcpy(&d, h, 8);
    return d;
}
inline std::vector<double> element(int32_t code, std::vector<double> payload)
{
    payload.insert(payload.begin(), header(code, static_cast<int32_t>(payload.size())));
    return payload;
}
inline std::vector<double> joined(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace fuzzscene
