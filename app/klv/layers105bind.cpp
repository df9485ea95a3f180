// Binds the sheet records, names and lists and the paper-size lookup into
// the tables of the shell, the view window core and the edit commands.
#include "layers105bind.h"

#include <algorithm>
#include <string>

#include "db/rangeframe.h"
#include "edit/services.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "shell/services.h"
#include "view/paperframe.h"
#include "view/services.h"

namespace klvstart {

namespace {

int32_t sheetNameOf(int32_t sheet, char* name, int32_t capacity)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    if (cwSheetName(sheet, name, capacity, &length) != 0) length = 0;
    azerr = saved;
    return length;
}

}  // namespace

void bindSheets()
{
    ShellServices shell = shellServices();
    shell.cwReadSheetView = cwReadSheetView;
    shell.cwSheetByName = [](const char* name, int32_t length) {
        int32_t sheet = 0;
        const int32_t saved = azerr;
        cwgSheetNametoKer(name, length, &sheet);
        azerr = saved;
        return sheet;
    };
    shell.b0SheetName = [](int32_t sheet, char* buffer, int32_t capacity, int32_t* length) {
        *length = sheetNameOf(sheet, buffer, capacity);
        return int32_t{0};
    };
    shell.b0SheetNumbers = [](int32_t* numbers, int32_t capacity, int32_t* count) {
        *count = 0;
        int32_t got = 0, cursor = 0;
        do {
            if (*count >= capacity) break;
            b0GroupListNext(1, numbers + *count, capacity - *count, &got, &cursor);
            *count += std::max(0, got);
        } while (cursor != 0 && got > 0);
        return int32_t{0};
    };
    shell.b0NewSheetLayer = [] {
        char name[48];
        int32_t length = 0, layer = 0;
        const int32_t saved = azerr;
        if (b0UniqueLayerName(1, name, sizeof name, &length) == 0 && length > 0 &&
            b0NewLayer(1, 0, name, length, &layer) == 0 && layer > 0)
            b0SetCurLayer(1, layer);
        azerr = saved;
    };
    shell.cwSheetRangeFrame = [](int32_t sheet, double* frame) {
        int32_t m = 0;
        cwSheetRangeFrame(sheet, frame, &m);
    };
    setShellServices(&shell);

    ViewServices view = awViewServices();
    view.brPaperSize = brPaperSize;
    view.cwReadSheetView = cwReadSheetView;
    view.cwEnumSheets = [](int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor) {
        return b0GroupListNext(1, list, capacity, count, cursor);
    };
    view.sheetName = sheetNameOf;
    view.cwSheetMemberViews = [](int32_t sheet, int32_t* list, int32_t capacity) {
        int32_t count = 0, got = 0, cursor = 0;
        do {
            if (count >= capacity) break;
            cwSheetViews(sheet, list + count, capacity - count, &got, &cursor);
            count += got;
        } while (cursor != 0 && got > 0);
        return count;
    };
    view.sheetDrawScale49011 = [](int32_t sheet) {
        double scale = 1;
        const int32_t saved = azerr;
        if (cwGetDrawScale(sheet, &scale) != 0) scale = 1;
        azerr = saved;
        return scale;
    };
    awSetViewServices(&view);

    EditServices edit = b0EditServices();
    edit.b0GetSheetScale = cwGetDrawScale;
    b0SetEditServices(&edit);
}

}  // namespace klvstart
