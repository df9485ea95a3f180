// The composition root of klv: the start routines in their order. A
// library's start binds what it provides into the tables it sees and what
// the libraries it links provide into its own; the klvstart binders below
// bind two libraries neither of which links the other (README.md lists
// them). No binding waits until a later moment of the run.
//
// Order, where it matters:
//   - kv::graphics::start first: the renderer's entries (the GL wrappers'
//     list numbers among them) come before the view core's start looks
//     whether the renderer left the list allocator unbound;
//   - kv::forms::start (the toolkit's entries of the window layer, status
//     line and command language, then the catalogue's error reporter)
//     before anything that reports through the command language;
//   - kv::view::startWindowEntries (the windows' frames, creation, fitting
//     and the 表示 menu's window entries) is a line of its own: fixtures
//     that make their own frames call kv::view::start without it;
// Each entry is bound once (KV_BIND), or wrapped by a later step that names
// it a chain (KV_CHAIN); each table is installed whole (null entries keep
// their defaults). The view commands and the tools go through one table
// each (view/viewcmd.h, shell/toolrows.h) whose rows each subsystem
// registers from its start routine. What is left on a default after start()
// is listed by `klv --list-unbound`, what was bound where by
// `klv --list-bindings`.
#include "services.h"
#include "displaybind.h"
#include "displayoverlay.h"
#include "displaypicks.h"
#include "figsetshell.h"
#include "namedplanes.h"
#include "undoblocks.h"
#include "viewbind.h"
#include "viewsession.h"
#include "viewshell.h"
#include "windowaccess.h"

#include "attributes/start.h"
#include "booleans/start.h"
#include "dimedit/start.h"
#include "drawgen/start.h"
#include "dxf/start.h"
#include "edit/start.h"
#include "figgen/start.h"
#include "figset/start.h"
#include "fittings/start.h"
#include "forms/start.h"
#include "graphics/start.h"
#include "hlwaz/latebound.h"
#include "imgsrv/api.h"
#include "importfig/api.h"
#include "input/start.h"
#include "jww/start.h"
#include "layers/start.h"
#include "materials/api.h"
#include "menus/start.h"
#include "output/start.h"
#include "parts/start.h"
#include "qvf/start.h"
#include "schedule/start.h"
#include "shape/start.h"
#include "shell/script.h"
#include "shell/start.h"
#include "solid/region.h"
#include "sxf/start.h"
#include "transform/start.h"
#include "view/start.h"

namespace klvstart {

void start()
{
    const kv::LateComposition composition;
    kv::graphics::start();
    a8StartPlanarLoops();
    kv::forms::start();
    kv::imgsrv::start();
    kv::imgsrv::setTraceSource(b1Trace);
    kv::menus::start();
    kv::materials::start();
    kv::shell::start();
    kv::view::start();
    kv::input::start();
    kv::view::startWindowEntries();
    bindViewWindows();
    bindScreen();
    bindModelDisplay();
    bindDisplayOverlay();
    bindWindowAccess();
    bindNamedPlanes();
    bindViewSession();
    bindViewShell();
    bindFigsetShell();
    kv::figset::start();
    kv::edit::start();
    kv::figgen::start();
    kv::layers::start();
    bindDisplayPicks();
    kv::shape::start();
    // Subsystems 32-47, by number: each binds its provider-owned table and
    // what it provides into the tables of its callers.
    kv::transform::start();
    kv::parts::start();
    bindUndoBlocks();
    kv::fittings::start();
    kv::schedule::start();
    kv::booleans::start();
    kv::importfig::start();
    kv::dimedit::start();
    kv::drawgen::start();
    kv::output::start();
    kv::qvf::start();
    kv::attributes::start();
    kv::dxf::start();
    kv::jww::start();
    kv::sxf::start();
}

}  // namespace klvstart
