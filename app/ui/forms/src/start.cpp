// The start of the screen toolkit: the figure store's image-file entries,
// which the image paste from a file uses, answered by the toolkit's image
// reader (the size of the file's plain bitmap, then the file read as a
// picture element); the figure store's bitmap words and field grid.
#include "forms/start.h"

#include <algorithm>
#include <cstdint>

#include "db/delete.h"
#include "db/relations.h"
#include "db/services.h"
#include "forms/imageread.h"
#include "forms/install.h"
#include "forms/messages.h"
#include "forms/images.h"
#include "forms/lists.h"
#include "hlwaz/latebound.h"

namespace kv::forms {

namespace {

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

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, dibWords, dibWords);
    KV_BIND(figures, fieldGrid, bxFieldGrid);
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
