// The toolkit's seam to the figure store.
#include "forms/figurehooks.h"

#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "forms/plainfigures.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace kv::forms {
namespace {

// The shipped window database keeps its pictures as plain records, which
// the figure store reads as no figure: those are read plainly.
int32_t readFigure(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
    const int32_t r = a7ReadFigure(record, stream, capacity, length, status);
    if (r != 0 || *length > 0) return r;
    const int32_t saved = azerr;
    const int32_t plain = bxReadPlainPicture(record, stream, capacity, length, status);
    azerr = saved;
    return plain == 0 ? 0 : r;
}

// The toolkit hands over a stream it keeps; the store may transform the
// words it is given, so it gets a copy.
int32_t checkStreamCopy(int32_t* record, const double* stream, int32_t length) {
    if (length < 1) return a7CheckStream(record, nullptr, length);
    std::vector<double> copy(stream, stream + length);
    return a7CheckStream(record, copy.data(), length);
}

const FormsFigureHooks kRealFigures = {readFigure, checkStreamCopy, A7CPU};
FormsFigureHooks gFigures = kRealFigures;

}  // namespace

const FormsFigureHooks& figureHooks() { return gFigures; }

void setFigureHooks(const FormsFigureHooks* hooks) { kv::lateInstall(gFigures, hooks, kRealFigures); }

}  // namespace kv::forms
