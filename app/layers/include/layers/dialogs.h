// The rules of the layer name dialog, apart from its window: composing a
// name from a meaning and a text, checking it, and the dialog's start.
#pragma once
#include <cstdint>
#include <string>

namespace kv::layers {

struct LayerNameResult {
    bool ok;           // false: the dialog is cancelled
    std::string name;  // the composed name
};
// Model kind: meaning 0-12 of the list and the typed text; sheet and
// drawing kinds: the kind prefix and the text (cut to 36 bytes).
LayerNameResult composeLayerName(int32_t kind, int32_t meaning, const std::string& text);
// 0 accepted, else the catalogue message that refuses a model layer name
// (4022 excluded or reserved prefix, 4011 no layer meaning, 4009 zone line).
int32_t checkLayerName(const std::string& name);

struct LayerDialogStart {
    int32_t meaning = 0;  // selected meaning
    int32_t first = 0;    // first meaning row shown (0-based)
    std::string text;     // the edit field
};
LayerDialogStart layerDialogStart(int32_t kind, const std::string& name);

}  // namespace kv::layers
