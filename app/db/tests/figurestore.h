// Shared set-up of the tests that write and read stored figures: a scratch
// database with the shipped kind tables, the reading settings and switches
// at their start values, and doubles for the services of later subsystems.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/helpers.h"
#include "db/partparams.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "figuredb.h"
#include "materials/api.h"

namespace dbtest {

using kv::db::EC;

// Converters that hand an element on unchanged, the old dimension one only
// for the code it accepts; item texts looked up in a table.
struct Doubles {
    std::map<std::pair<int32_t, int32_t>, std::string> texts;
    int32_t textCalls = 0;
};
inline Doubles gDoubles;

inline int32_t copyConverter(const double* element, double* out, int32_t capacity, int32_t* words)
{
    const int32_t n = kv::db::headerCount(element) + 1;
    if (n > capacity) return 2;
    std::memmove(out, element, static_cast<size_t>(n) * 8);
    *words = n;
    return 0;
}
inline int32_t oldDimensionDouble(const double* element, double* out, int32_t capacity, int32_t* words)
{
    if (kv::db::kindOf(kv::db::headerCode16(element)) != EC::OldLinearDim) {
        azerr = 5;
        return 5;
    }
    return copyConverter(element, out, capacity, words);
}
inline int32_t textDouble(int32_t element, int32_t item, int32_t, void* buffer, int32_t capacity, int32_t* length)
{
    ++gDoubles.textCalls;
    const auto it = gDoubles.texts.find({element, item});
    if (it == gDoubles.texts.end()) {
        azerr = 44;
        return 44;
    }
    if (static_cast<int32_t>(it->second.size()) > capacity) return 2;
    std::memcpy(buffer, it->second.data(), it->second.size());
    *length = static_cast<int32_t>(it->second.size());
    return 0;
}

class FigureStore : public FigureDatabase {
protected:
    void SetUp() override
    {
        FigureDatabase::SetUp();
        gDoubles = Doubles{};
        FigureServices s{};
        s.convertOldText = copyConverter;
        s.convertOldDimension = oldDimensionDouble;
        kv::db::setFigureServices(&s);
        AttributesApi attributes{};
        attributes.ARGIDAT = textDouble;
        kv::lateTable<AttributesApi>().install(&attributes);
        resetState();
    }
    void TearDown() override
    {
        resetState();
        kv::db::setFigureServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<AttributesApi>().install(nullptr);
        FigureDatabase::TearDown();
    }
    static void resetState()
    {
        kv::db::setReadSettings(kv::db::ReadSettings{});
        a7AttrReset();
        a7SetSkipCheck(1);
        a7PartParamReset();
        a7SetPlaceDim(0);
        a7SetSkipOldTextConversion(0);
        kv::db::setStreamWordWriter(nullptr);
        a7ResetDocFrames();
    }

    // Writes a stream as a new figure; its id (0 on failure, status in *status).
    static int32_t write(const Words& stream, int32_t* status = nullptr)
    {
        Words copy = stream;
        int32_t id = 0, position = 0;
        const int32_t r = a7WriteFigure(&id, copy.data(), static_cast<int32_t>(copy.size()), &position);
        if (status) *status = r;
        else EXPECT_EQ(r, 0) << dump(stream);
        return r == 0 ? id : 0;
    }
    struct Read {
        int32_t status = 0;
        int32_t cursor = 0;
        Words words;
    };
    static Read read(int32_t figure, int32_t capacity = 4000, int32_t cursor = 0)
    {
        Read r;
        Words out(static_cast<size_t>(std::max(capacity, 0)) + 8, 0);
        int32_t length = -1;
        r.cursor = cursor;
        r.status = a7ReadFigure(figure, out.data(), capacity, &length, &r.cursor);
        out.resize(static_cast<size_t>(std::max(length, 0)));
        r.words = out;
        return r;
    }
};

}  // namespace dbtest
