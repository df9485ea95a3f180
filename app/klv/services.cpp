#include "services.h"

#include <vector>

#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "forms/services.h"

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
    kv::db::setFigureServices(&figures);

    FormsServices forms = bxFormsServices();
    forms.readFigure = a7ReadFigure;
    forms.checkStream = checkStreamCopy;
    forms.replaceStream = A7CPU;
    forms.deleteRecordTree = deleteOneTree;
    bxSetFormsServices(&forms);
}

}  // namespace klvstart
