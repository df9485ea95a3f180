#include "view/winhooks.h"

#include "hlwaz/latebound.h"
#include "internal.h"
#include "menus/scripts.h"
#include "view/funcpanel.h"

namespace kv::view {

namespace {

const WindowHooks kRealWindow = {awReleaseWinDisplay};
WindowHooks gWindow = kRealWindow;

const ScriptHooks kRealScript = {BNACMD};
ScriptHooks gScript = kRealScript;

}  // namespace

const WindowHooks& windowHooks() { return gWindow; }
void setWindowHooks(const WindowHooks* hooks) { kv::lateInstall(gWindow, hooks, kRealWindow); }

const ScriptHooks& scriptHooks() { return gScript; }
void setScriptHooks(const ScriptHooks* hooks) { kv::lateInstall(gScript, hooks, kRealScript); }

void resetWindowHooks()
{
    setWindowHooks(nullptr);
    setScriptHooks(nullptr);
}

}  // namespace kv::view
