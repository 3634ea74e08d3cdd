#pragma once

// The main window's piano keys and octave arrows, built with the trainer's
// own key look (app/KeyLook.h); shared by the tests, the gallery and the
// benchmark.

#include "app/KeyLook.h"

#include <array>
#include <vector>

namespace shaped_fixtures {

inline constexpr TColor kFormBlue = clBlue;
inline constexpr int kFormWidth = 657;
inline constexpr int kFormHeight = 523;

using KeyColour = TKeyColour;
// In creation (and stacking) order, as the main window creates them.
inline constexpr const std::array<TNoteKeySpec, 12>& kKeys = kNoteKeys;

struct Keyboard {
    std::vector<TfcShapeBtn*> keys;  // in kKeys order
    TfcShapeBtn* octaveDown = nullptr;
    TfcShapeBtn* octaveUp = nullptr;
};

// Creates the keys and arrows on parent (owned by it).
inline Keyboard BuildKeyboard(TWinControl& parent)
{
    Keyboard kb;
    for (const TNoteKeySpec& k : kKeys) {
        auto* b = new TfcShapeBtn(&parent);  // owned by the parent
        b->SetParent(&parent);
        ConfigureKey(*b, k.colour, QString::fromUtf8(k.caption), k.left, k.top);
        kb.keys.push_back(b);
    }
    kb.octaveDown = new TfcShapeBtn(&parent);  // owned by the parent
    kb.octaveDown->SetParent(&parent);
    ConfigureArrow(*kb.octaveDown, kOctaveDownArrow);
    kb.octaveUp = new TfcShapeBtn(&parent);  // owned by the parent
    kb.octaveUp->SetParent(&parent);
    ConfigureArrow(*kb.octaveUp, kOctaveUpArrow);
    return kb;
}

}  // namespace shaped_fixtures
