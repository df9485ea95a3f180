// The schedule date field and the redraw of three-dimensional windows.
#include <cstdio>
#include <cstring>

#include "db/schedule.h"
#include "db/services.h"
#include "hlwaz/date.h"
#include "hlwaz/status.h"

extern "C" {

char ScheduleDateText[11] = "         ";

void ckDateText(int32_t offset)
{
    int32_t flag = 0, ymdt[4] = {0, 0, 0, 0};
    if (kv::db::serviceReferenceTime(&flag, ymdt) != 0) return;
    AzDateTime ref{static_cast<int16_t>(ymdt[0]), static_cast<int8_t>(ymdt[1]), static_cast<int8_t>(ymdt[2]), ymdt[3]};
    AzDateTime date{};
    const int32_t saved = azerr;
    // The field has room for four-digit years only.
    if (m_aagday(flag == 1 ? 1 : 0, &ref, offset, &date) != 0 || date.year < 0 || date.year > 9999) {
        azerr = saved;
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    std::memcpy(ScheduleDateText, text, sizeof ScheduleDateText - 1);
    ScheduleDateText[sizeof ScheduleDateText - 1] = '\0';
    kv::db::serviceScheduleDateChanged();
}

void b4SetScheduleDate(int32_t offset) { ckDateText(offset); }

void awRedraw3DWins(void)
{
    kv::db::serviceWaitCursor(1);
    // At most 100 windows: a list that does not end cannot hang the redraw.
    int32_t w = 0;
    for (int i = 0; i < 100 && (w = kv::db::serviceNextViewWindow(w)) != 0; ++i)
        if (kv::db::serviceWindowIs3D(w) && kv::db::serviceWindowViewOption(w, 5)) kv::db::serviceRedrawWindow(w);
    kv::db::serviceWaitCursor(0);
}

}  // extern "C"
