// A whole SXF file of the test writer, as an import reads it: two layers, a
// font and a width, a composite curve, a sub-figure part and a raster image,
// and a sheet "図面1" holding a figure of every kind, the square's hatching
// with its hole, the part's placement and a predefined symbol.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sfc/records.h"
#include "writer/writer.h"

namespace sxftest {

// "図面1" and "壁" (Shift-JIS).
inline const std::string kPlanSheet = "\x90\x7d\x96\xca\x31";
inline const std::string kPlanWall = "\x95\xc7";

struct PlanOptions {
    bool layers = true;           // the layer table (none: a warning)
    int32_t widths = 1;           // entries of the width table (17: one too many)
    bool image = true;            // a raster image sub-figure
    bool scaleFromSheet = false;  // a plain placement giving the sheet a scale
};

inline void planLayer(Writer& w, const std::string& name)
{
    SxfLayerRecord r{};
    std::memcpy(r.name, name.data(), name.size());
    r.shown = 1;
    w.addRecord("layer_feature", &r);
}

inline void planPolyline(Writer& w, int32_t layer, const std::vector<double>& xs, const std::vector<double>& ys)
{
    w.add("polyline_feature", {I(layer), I(0), I(0), I(0), I(static_cast<int64_t>(xs.size())), Ds(xs), Ds(ys)});
}

inline Writer planFile(const PlanOptions& o = {})
{
    Writer w;
    if (o.layers) {
        planLayer(w, kPlanWall);
        planLayer(w, "AXIS");
    }
    for (int32_t i = 0; i < o.widths; ++i) {
        SxfWidthRecord width{0.25 + 0.1 * i};
        w.addRecord("width_feature", &width);
    }
    SxfFontRecord font{};
    std::strcpy(font.name, "font");
    w.addRecord("text_font_feature", &font);

    // Composite curves: the square (0, 0)-(100, 100) and its hole.
    planPolyline(w, 1, {0, 100, 100, 0}, {0, 0, 100, 100});
    const int32_t square = w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(0)});
    planPolyline(w, 1, {20, 40, 40, 20}, {20, 20, 40, 40});
    const int32_t hole = w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(0)});

    // A sub-figure part and a raster image.
    SxfLineRecord partLine{1, 0, 0, 0, 0, 0, 5, 5};
    w.addRecord("line_feature", &partLine);
    w.add("sfig_org_feature", {T("PART"), I(1)});
    if (o.image) {
        planPolyline(w, 2, {0, 0, 80, 80}, {0, 50, 50, 0});
        w.add("sfig_org_feature", {T("$$RASTER$$ab.bmp"), I(1)});
    }

    // The sheet.
    if (o.scaleFromSheet) w.add("sfig_locate_feature", {I(1), T("MAIN"), D(0), D(0), D(0), D(0.5), D(0.5)});
    SxfLineRecord line{1, 0, 0, 1, 1, 2, 3, 4};
    w.addRecord("line_feature", &line);
    SxfCircleRecord circle{1, 0, 0, 0, 150, 50, 20};
    w.addRecord("circle_feature", &circle);
    SxfTextRecord text{};
    text.layer = 1;
    text.font = 1;
    std::strcpy(text.text, "PLAN");
    text.x = 0, text.y = 120, text.height = 5, text.width = 4, text.basePoint = 1, text.direction = 1;
    w.addRecord("text_string_feature", &text);
    SxfFillHatchRecord hatch{};
    hatch.layer = 1;
    hatch.families = 1;
    hatch.lineType[0] = 1;
    hatch.lineWidth[0] = 1;
    hatch.x[0] = hatch.y[0] = 0;
    hatch.spacing[0] = 5;
    hatch.angle[0] = 45;
    hatch.outer = square;
    hatch.innerCount = 1;
    std::vector<int32_t> holes{hole};
    hatch.inner.data = holes.data();
    hatch.inner.count = 1;
    hatch.inner.capacity = 1;
    w.addRecord("fill_area_style_hatching_feature", &hatch);
    SxfLinearDimRecord dim{};
    dim.layer = 1;
    dim.sx = -10, dim.ex = 110, dim.sy = dim.ey = -10;
    dim.proj1 = 1, dim.p1bx = 0, dim.p1by = -20, dim.p1sx = 0, dim.p1sy = -15, dim.p1ex = 0, dim.p1ey = -12;
    dim.proj2 = 1, dim.p2bx = 100, dim.p2by = -20, dim.p2sx = 100, dim.p2sy = -15, dim.p2ex = 100, dim.p2ey = -12;
    dim.arrow1Type = 1, dim.arrow1Place = 1, dim.arrow1x = 0, dim.arrow1y = -10, dim.arrow1Scale = 1;
    dim.arrow2Type = 1, dim.arrow2Place = 1, dim.arrow2x = 100, dim.arrow2y = -10, dim.arrow2Scale = 1;
    dim.textFlag = 1, dim.font = 1;
    std::strcpy(dim.text, "100");
    dim.textX = 50, dim.textY = -8, dim.height = 3, dim.width = 6, dim.basePoint = 1, dim.direction = 1;
    w.addRecord("linear_dim_feature", &dim);
    w.add("sfig_locate_feature", {I(2), T("PART"), D(200), D(0), D(0), D(2), D(3)});
    w.add("externally_defined_symbol_feature",
          {I(2), I(0), I(0), T("sxf_hatch_style_8_symbol"), D(250), D(0), D(0), D(1)});
    w.add("drawing_sheet_feature", {T(kPlanSheet), I(3), I(1), I(0), I(0)});
    return w;
}

}  // namespace sxftest
