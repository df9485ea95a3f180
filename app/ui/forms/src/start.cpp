// The start of the screen toolkit: the figure store's image-file entries,
// which the image paste from a file uses, answered by the toolkit's image
// reader (the size of the file's plain bitmap, then the file read as a
// picture element); the figure store's bitmap words and field grid; and the
// figure store's reading, checking, replacing and deleting of figures in the
// toolkit's own table.
#include "forms/start.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/delete.h"
#include "db/relations.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "forms/imageread.h"
#include "forms/install.h"
#include "forms/messages.h"
#include "forms/images.h"
#include "forms/lists.h"
#include "forms/plainfigures.h"
#include "forms/services.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace kv::forms {

namespace {

// The toolkit hands over a stream it keeps; the store may transform the
// words it is given, so it gets a copy.
int32_t checkStreamCopy(int32_t* record, const double* stream, int32_t length) {
    if (length < 1) return a7CheckStream(record, nullptr, length);
    std::vector<double> copy(stream, stream + length);
    return a7CheckStream(record, copy.data(), length);
}

// The figure store asks for the words of a bitmap element as a result.
int32_t dibWords(int32_t bitDepth, int32_t width, int32_t height) {
    int32_t words = 0;
    bxDibWords(bitDepth, width, height, &words);
    return words;
}

void showMessage(int32_t number, const char* routine, int32_t value) { azmShowError(routine, number, value); }

}  // namespace

void start() {
    bxInstallToolkitServices();
    azmInstallHostReporter();

    FigureServices store = kv::db::figureServices();
    KV_BIND(store, dibWords, dibWords);
    KV_BIND(store, fieldGrid, bxFieldGrid);
    kv::db::setFigureServices(&store);

    FormsServices forms = bxFormsServices();
    // The shipped window database keeps its pictures as plain records, which
    // the figure store reads as no figure: those are read plainly.
    KV_BIND(forms, readFigure, [](int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status) {
        const int32_t r = a7ReadFigure(record, stream, capacity, length, status);
        if (r != 0 || *length > 0) return r;
        const int32_t saved = azerr;
        const int32_t plain = bxReadPlainPicture(record, stream, capacity, length, status);
        azerr = saved;
        return plain == 0 ? 0 : r;
    });
    KV_BIND(forms, checkStream, checkStreamCopy);
    KV_BIND(forms, replaceStream, A7CPU);
    bxSetFormsServices(&forms);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, imageFileInfo, [](const char* file, int32_t* width, int32_t* height, int64_t* size) {
        int32_t dib = 0, needed = 0;
        const int32_t status = biImageInfo(file, nullptr, width, height, nullptr, nullptr, &dib);
        if (status != 0) return status;
        // The reader takes the whole file for a BMP, more than its bitmap.
        biReadPicFile(file, nullptr, 0, &needed);
        *size = std::max<int64_t>(dib, int64_t{needed} * 8);
        return int32_t{0};
    });
    KV_BIND(figures, readImageFile, [](const char* file, double* element, int32_t words) {
        int32_t taken = 0;
        return biReadImage(file, element, words, &taken);
    });
    KV_BIND(figures, showMessage, showMessage);
    kv::db::setFigureServices(&figures);
}

}  // namespace kv::forms
