/*
 * Renders the main window's exercise selector, a flat combo box, closed, focused, dropped down and
 * disabled. Each call builds a fresh form, has the test fixture configure the combo and selects
 * item 0, then applies one state. The combo is painted into a bitmap at (10,10) over the button
 * face. Before the form goes away, the drop-down is closed and the form is hidden.
 */
#include "tools/gallery/Gallery.h"

#include "controls/flat/FlatComboBox.h"
#include "tests/controls/flat/FlatComboFixtures.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>

namespace {

enum class ComboState { Closed, Focused, Dropped, Disabled };

// The main window's exercise selector in one state, drawn at (10, 10) on the
// button face with a 10-pixel margin all round.
QImage Selector(ComboState state)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 50);
    auto* combo = new TFlatComboBox(&form);  // owned by the form
    combo->SetParent(&form);
    flat_fixtures::ConfigureSelector(*combo);
    combo->SetItemIndex(0);
    switch (state) {
    case ComboState::Closed: break;
    case ComboState::Focused:
        // Only focus needs a shown window. Events are processed after showing and again after
        // SetFocus, so activation and focus-in are handled before painting.
        form.Show();
        QCoreApplication::processEvents();
        combo->SetFocus();
        QCoreApplication::processEvents();
        break;
    case ComboState::Dropped: combo->SetDroppedDown(true); break;
    case ComboState::Disabled: combo->SetEnabled(false); break;
    }
    TBitmap bmp(combo->Width() + 20, combo->Height() + 20);
    bmp.Canvas().Brush().Color = clBtnFace;
    bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
    combo->PaintTo(bmp.Canvas(), {10, 10});
    // The drop-down is closed after painting, so no open list outlives the scene.
    combo->SetDroppedDown(false);
    form.Hide();
    return bmp.Image().copy();
}

const GalleryRegistrar kClosed("flat-combo-closed", [] { return Selector(ComboState::Closed); });
const GalleryRegistrar kFocused("flat-combo-focused", [] { return Selector(ComboState::Focused); });
const GalleryRegistrar kDropped("flat-combo-dropped", [] { return Selector(ComboState::Dropped); });
const GalleryRegistrar kDisabled("flat-combo-disabled", [] { return Selector(ComboState::Disabled); });

}  // namespace
