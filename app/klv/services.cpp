#include "services.h"

#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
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

}  // namespace

void bindServices()
{
    FormsServices forms = bxFormsServices();
    forms.readFigure = a7ReadFigure;
    forms.checkStream = checkStreamCopy;
    forms.replaceStream = A7CPU;
    bxSetFormsServices(&forms);
}

}  // namespace klvstart
