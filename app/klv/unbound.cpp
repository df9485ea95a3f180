// The one listing of every late-bound table: what is still on its neutral
// default once the composition has run.
#include "services.h"

#include "cmdlang/host.h"
#include "cmdlang/menuctl.h"
#include "db/services.h"
#include "edit/inputservices.h"
#include "edit/services.h"
#include "figgen/services.h"
#include "figset/services.h"
#include "forms/services.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "hlwaz/latebound.h"
#include "input/services.h"
#include "layers/services.h"
#include "menus/services.h"
#include "shape/services.h"
#include "shell/services.h"
#include "solid/services.h"
#include "view/services.h"
#include "window/gditext.h"
#include "window/glservices.h"
#include "window/services.h"

namespace klvstart {
namespace {

void add(std::vector<std::string>& lines, const char* table, const std::vector<kv::LateEntry>& entries)
{
    for (const kv::LateEntry& e : entries) {
        std::string line = table;
        line += '.';
        line += e.name;
        line += ' ';
        line += e.owner;
        lines.push_back(std::move(line));
    }
}

}  // namespace

std::vector<std::string> unboundEntries()
{
    std::vector<std::string> lines;
    add(lines, "ClHostServices", kv::unboundEntries(*acHostServices()));
    add(lines, "ClMenuServices", kv::unboundEntries(*acMenuServices()));
    add(lines, "WindowServices", kv::unboundEntries(myWindowServices()));
    add(lines, "StatusLineServices", kv::unboundEntries(myStatusLineServices()));
    add(lines, "GlServices", kv::unboundEntries(ajwGlServices()));
    add(lines, "FigureServices", kv::unboundEntries(kv::db::figureServices()));
    add(lines, "SolidServices", kv::unboundEntries(kv::solid::services()));
    add(lines, "GraphicsServices", kv::unboundEntries(graphicsServices()));
    add(lines, "AgGenerators", kv::unboundEntries(agGenerators()));
    add(lines, "ShapeGenerators", kv::unboundEntries(agShapeGenerators()));
    add(lines, "FormsServices", kv::unboundEntries(bxFormsServices()));
    add(lines, "MenusServices", kv::unboundEntries(bnMenusServices()));
    add(lines, "ShellServices", kv::unboundEntries(shellServices()));
    add(lines, "ViewServices", kv::unboundEntries(awViewServices()));
    add(lines, "InputServices", kv::unboundEntries(aqInputServices()));
    add(lines, "FigSetServices", kv::unboundEntries(*apGetFigSetServices()));
    add(lines, "LayerServices", kv::unboundEntries(b0LayerServices()));
    add(lines, "EditServices", kv::unboundEntries(b0EditServices()));
    add(lines, "ShapeServices", kv::unboundEntries(b0ShapeServices()));
    add(lines, "EditInputServices", kv::unboundEntries(b0EditInputServices()));
    add(lines, "FigGenServices", kv::unboundEntries(apFigGenServices()));
    return lines;
}

}  // namespace klvstart
