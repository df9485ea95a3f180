// A drawing of the layer model with its current sheet for the SXF passes:
// the kind tables read, the SXF state and tables reset, and a file of the
// test writer opened through the .sfc reader.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwa4/relation.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "sfc/records.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "sfc/sxflib.h"
#include "sxf/state.h"
#include "sxf/tables.h"
#include "view/paperframe.h"
#include "view/services.h"
#include "writer/writer.h"

namespace sxftest {

// The figure store's geometric checks as the program binds them: faces
// are measured and tested for planarity (the fixture's reset drops them).
inline void installFigureChecks()
{
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
}

class SxfDrawing : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        SheetNoPaperFrame = 1;
        ViewServices v{};
        awSetViewServices(&v);
        ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);  // the current sheet: SHEET1
        b0GetCurGroupId(1, &sheet);
        ASSERT_NE(sheet, 0);
        kv::sxf::bkiStateReset("C:\\data\\plan.sfc", 0.001, 1);
        kv::sxf::bkiState().sheet = sheet;
        kv::sxf::bkiTablesClear();
        bkiPresetColors();
        bkiPresetLineTypes();
    }
    void TearDown() override
    {
        // Every record a pass was handed is given back.
        EXPECT_EQ(kvSfcLiveRecords(), 0);
        SXFclose_part21();
        SheetNoPaperFrame = 0;
        awSetViewServices(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
    void open(const Writer& w)
    {
        const std::string path = dir_.file("t.sfc");
        ASSERT_TRUE(w.save(path));
        char t[4][257] = {};
        ASSERT_EQ(SXFopen_part21(path.c_str(), 0, 0.001, 0.001, 0.0, 2, 1, t[0], t[1], t[2], t[3]), 0);
    }
    // The cell of a sheet layer in the current sheet, 0 when none.
    int32_t cellOf(const std::string& name) const
    {
        int32_t layer = 0, cell = 0;
        b0FindLayerByName(1, name.c_str(), static_cast<int32_t>(name.size()), &layer);
        if (layer) b0FindCell(1, layer, sheet, &cell);
        return cell;
    }
    // The figures filed in a cell, first entry first.
    static std::vector<std::vector<double>> figuresOf(int32_t cell)
    {
        std::vector<std::vector<double>> out;
        if (cell <= 0) return out;
        int32_t ids[200] = {}, n = 0, cursor = 0;
        m_a4sf(cell, 4, ids, 200, &n, &cursor);
        for (int32_t i = 0; i < n && i < 200; ++i) out.push_back(figureOfEntry(ids[i]));
        return out;
    }
    static std::vector<double> figureOfEntry(int32_t entry)
    {
        const int32_t figure = entry > 0 ? m_a4sf1(entry, 5) : 0;
        return figureWords(figure);
    }
    static std::vector<double> figureWords(int32_t figure)
    {
        if (figure <= 0) return {};
        std::vector<double> out(4000);
        int32_t words = 0, cursor = 0;
        if (a7ReadFigure(figure, out.data(), 4000, &words, &cursor) != 0) return {};
        out.resize(static_cast<size_t>(words));
        return out;
    }
    static void addLayer(Writer& w, const std::string& name)
    {
        SxfLayerRecord r{};
        std::memcpy(r.name, name.data(), name.size());
        r.shown = 1;
        w.addRecord("layer_feature", &r);
    }
    static void addLine(Writer& w, int32_t layer, double x1, double y1, double x2, double y2)
    {
        SxfLineRecord r{layer, 0, 0, 0, x1, y1, x2, y2};
        w.addRecord("line_feature", &r);
    }
    static void addLocate(Writer& w, const std::string& name, double x, double y, double angle, double ratio)
    {
        w.add("sfig_locate_feature", {I(1), T(name), D(x), D(y), D(angle), D(ratio), D(ratio)});
    }
    static void addSheet(Writer& w, const std::string& name, int32_t paper, int32_t orientation, int32_t width = 0,
                         int32_t height = 0)
    {
        w.add("drawing_sheet_feature", {T(name), I(paper), I(orientation), I(width), I(height)});
    }

    // The log written while run() runs.
    template <typename F>
    std::string logOf(F run)
    {
        const std::string log = dir_.file("pass.log");
        EXPECT_EQ(m_azLogFileOpen(log.c_str(), 1), 0);
        m_azLogSetFlg(1);
        run();
        m_azLogFileClose();
        std::string text;
        if (std::FILE* f = std::fopen(log.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        std::remove(log.c_str());
        return text;
    }

    int32_t sheet = 0;
};

// The points of the first 2D line of a stream (code 10005), or empty.
inline std::vector<double> firstLine(const std::vector<double>& s)
{
    for (size_t k = 0; k < s.size();) {
        int32_t h[2];
        std::memcpy(h, &s[k], 8);
        if (h[0] == 10005 && k + 5 <= s.size()) return {s[k + 1], s[k + 2], s[k + 3], s[k + 4]};
        if (h[1] < 0) break;
        k += 1 + static_cast<size_t>(h[1]);
    }
    return {};
}

}  // namespace sxftest
