#include "services.h"

#include <vector>

#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "forms/services.h"
#include "graphics/services.h"
#include "solid/clip.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/region.h"

namespace klvstart {
namespace {

// The toolkit hands over a stream it keeps; the store may transform the
// words it is given, so it gets a copy.
int32_t checkStreamCopy(int32_t* record, const double* stream, int32_t length)
{
    if (length < 1) return a7CheckStream(record, nullptr, length);
    std::vector<double> copy(stream, stream + length);
    return a7CheckStream(record, copy.data(), length);
}

int32_t deleteOneTree(int32_t record) { return b4DeleteTree(&record, 1); }

}  // namespace

void bindServices()
{
    FigureServices figures = kv::db::figureServices();
    figures.deleteTree = b4DeleteTree;
    figures.markedOwner = b4MarkedOwner;
    figures.outlineArea2d = a6lgs2;
    figures.outlineArea3d = a6lgs3;
    kv::db::setFigureServices(&figures);

    GraphicsServices graphics = graphicsServices();
    graphics.a8StrideOf = a8StrideOf;
    graphics.a8ampvv = a8ampvv;
    graphics.a8gtl = a8gtl;
    graphics.a8lTr2b = a8lTr2b;
    graphics.a8lTr32b = a8lTr32b;
    graphics.a8ClipSegment = a8ClipSegment;
    setGraphicsServices(&graphics);

    FormsServices forms = bxFormsServices();
    forms.readFigure = a7ReadFigure;
    forms.checkStream = checkStreamCopy;
    forms.replaceStream = A7CPU;
    forms.deleteRecordTree = deleteOneTree;
    bxSetFormsServices(&forms);
}

}  // namespace klvstart
