// Entries whose owners were built after the earlier tidy bindings: the
// figure settings take a face that a record does not name from the text
// display's default face.
#include "tidybind4.h"

#include "figset/services.h"
#include "graphics/text.h"

namespace klvstart {

void bindTidy4()
{
    FigSetServices figset = *apGetFigSetServices();
    KV_BIND(figset, TextDefaultFace, [] { return static_cast<const char*>(TextDefaultFace); });
    apSetFigSetServices(&figset);
}

}  // namespace klvstart
