// The drawing of importfixture.h with the import's work database open and
// the composite curves of a writer file stored in it, as the fill areas
// find them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/shapes.h"
#include "hlwa4/database.h"
#include "importfixture.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "sxf/curves.h"
#include "sxf/sxfimport.h"

namespace sxftest {

class SxfCurveDrawing : public SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        agStartSolidGenerators();  // the expansion of faces, as the program starts it
        m_a2qvcb(&drawing);
        const std::string workPath = dir_.file("sxfww");
        if (std::FILE* f = std::fopen(workPath.c_str(), "wb")) std::fclose(f);
        ASSERT_EQ(b1OpenDb(&master, &work, dir_.file("sxfwm").c_str(), workPath.c_str(), &workDb, "OI", "INTO", 0), 0);
        m_a4svcb(drawing);
        kv::sxf::bkiState().workDatabase = workDb;
    }
    void TearDown() override
    {
        bkiWorkClose();  // the import's tear-down: the curve index closed
        if (workDb != 0) b1CloseDb(master, work, &workDb, "CANCEL", nullptr, 0);
        m_a4svcb(drawing);
        SxfDrawing::TearDown();
    }
    // Reads the tables of w and stores its curves; the file stays open.
    void store(const Writer& w)
    {
        open(w);
        for (int32_t type = 1; type <= 7; ++type) {
            int32_t end = 0;
            while (!end) {
                SxfTableRecord r{};
                SXFread_table(type, &r, &end);
            }
        }
        a7SetReadFrame(0, 0);
        ASSERT_EQ(bkiCurveStore(), 0);
    }
    // A rectangle as a composite curve of one polyline; its curve number.
    static int32_t addRectangle(Writer& w, double x0, double y0, double x1, double y1)
    {
        const std::vector<double> xs{x0, x1, x1, x0}, ys{y0, y0, y1, y1};
        w.add("polyline_feature", {I(1), I(0), I(0), I(0), I(4), Ds(xs), Ds(ys)});
        return w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(0)});
    }

    int32_t drawing = 0, workDb = 0, master = 0, work = 0;
};

// An id list of the reader over v.
inline SxfArray idsOf(std::vector<int32_t>& v)
{
    SxfArray a{};
    a.data = v.data();
    a.count = static_cast<int64_t>(v.size());
    a.capacity = a.count;
    return a;
}

}  // namespace sxftest
