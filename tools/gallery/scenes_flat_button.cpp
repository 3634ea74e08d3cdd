/*
 * Renders the start button, a flat speed button, in its up, hover, pressed, group-down and
 * disabled looks, plus a disabled button that shows only a glyph. Each scene installs a
 * StillDesktop for its lifetime, so the button's questions about the pointer and timers get fixed
 * answers. The test fixtures configure the button, and a panel is built around it. The pointer is
 * placed and mouse calls are made for the wanted state, then the panel is painted into a bitmap.
 */
#include "tools/gallery/Gallery.h"

#include "tests/controls/flat/FlatButtonFixtures.h"

#include "controls/flat/FlatSpeedButton.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>

using namespace flat_fixtures;

namespace {

// A still desktop: the pointer rests where the scene puts it, our window is
// active, and the hover timer never ticks.
class StillDesktop : public IFlatDesktop {
public:
    StillDesktop() = default;
    // Copying is deleted because the installed service refers to this very object.
    StillDesktop(const StillDesktop&) = delete;
    StillDesktop& operator=(const StillDesktop&) = delete;

    TPoint PointerPos() override { return pointer; }
    // Only the exact pointer position reports the control; every other point has nothing under it.
    TControl* ControlAt(TPoint screenPoint) override { return screenPoint == pointer ? under : nullptr; }
    bool ApplicationActive() override { return true; }
    bool LeftButtonHeld() override { return false; }
    // An idle timer never fires, so a hover state set up by the scene is not undone by a tick.
    std::unique_ptr<TFlatTimer> CreateTimer() override { return std::make_unique<IdleFlatTimer>(); }

    // The default (-1,-1) with no control under it stands for a pointer away from the button.
    TPoint pointer{-1, -1};
    TControl* under = nullptr;

private:
    // This is declared after pointer and under, so it is destroyed first. It keeps this object
    // installed as the FlatDesktop service for as long as the object lives.
    TServiceScope<IFlatDesktop> installed_{FlatDesktop, *this};
};

enum class Pointer { Elsewhere, Over, Pressed };

// The button at (10, 10) on a button-face panel 20 pixels larger each way.
QImage Scene(const std::function<void(TFlatSpeedButton&)>& configure, Pointer pointer)
{
    // Declared before the panel, so it is destroyed after the panel and its button.
    StillDesktop desktop;  // outlives the panel and its button
    TPanel parent(nullptr);
    parent.SetColor(clBtnFace);
    auto* button = new TFlatSpeedButton(&parent);  // owned by the panel
    button->SetParent(&parent);
    configure(*button);
    button->SetLeft(10);
    button->SetTop(10);
    // The panel is sized only after configure, because configure may change the button's size.
    parent.SetBounds(0, 0, button->Width() + 20, button->Height() + 20);
    if (pointer != Pointer::Elsewhere) {
        const TPoint inside{button->Width() / 2, button->Height() / 2};
        // The desktop is updated before MouseMove, so any query the button makes during the move
        // sees the pointer at the button's centre.
        desktop.pointer = button->ClientToScreen(inside);
        desktop.under = button;
        button->MouseMove(0, inside.x, inside.y);
        if (pointer == Pointer::Pressed)
            button->MouseDown(mbLeft, ssLeft, inside.x, inside.y);
    }
    TBitmap bmp(parent.Width(), parent.Height());
    parent.PaintTo(bmp.Canvas(), {0, 0});
    return bmp.Image().copy();
}

void StartButton(TFlatSpeedButton& b) { ConfigureStartButton(b); }

const GalleryRegistrar kUp("flat-button-up", [] { return Scene(StartButton, Pointer::Elsewhere); });
const GalleryRegistrar kHover("flat-button-hover", [] { return Scene(StartButton, Pointer::Over); });
const GalleryRegistrar kDown("flat-button-down", [] { return Scene(StartButton, Pointer::Pressed); });
const GalleryRegistrar kExclusive("flat-button-exclusive", [] {
    return Scene(
        [](TFlatSpeedButton& b) {
            ConfigureStartButton(b);
            // A group index of 1 together with SetDown(true) gives the latched-down look of a
            // grouped button.
            b.SetGroupIndex(1);
            b.SetDown(true);
        },
        Pointer::Elsewhere);
});
const GalleryRegistrar kDisabled("flat-button-disabled", [] {
    return Scene(
        [](TFlatSpeedButton& b) {
            ConfigureStartButton(b);
            b.SetEnabled(false);
        },
        Pointer::Elsewhere);
});
const GalleryRegistrar kDisabledGlyph("flat-button-disabled-glyph", [] {
    return Scene(
        [](TFlatSpeedButton& b) {
            // This button skips ConfigureStartButton: it is 25x25 and shows only the note glyph.
            b.SetBounds(0, 0, 25, 25);
            TBitmap glyph;
            PaintNoteGlyph(glyph);
            b.SetGlyph(glyph);
            b.SetEnabled(false);
        },
        Pointer::Elsewhere);
});

}  // namespace
