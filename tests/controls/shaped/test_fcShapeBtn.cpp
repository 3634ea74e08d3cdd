// The shape button as a control: properties, window shapes on the main
// window's keyboard, the press/drag/release cycle through real pointer events,
// groups, painting through the control and bad sizes.
#include "tests/controls/shaped/ShapedFixtures.h"
#include "tests/controls/shaped/ShapedTestUtil.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

using namespace shaped_fixtures;

namespace {

using Log = std::vector<std::string>;

// Reads the pixel at (x, y) of the control's own drawing surface, in control coordinates, as a
// TColor.
TColor SurfacePixel(const TControl& c, int x, int y) { return PixelToColor(c.Surface().pixel(x, y)); }

// Resolves a colour, system colours such as clBtnHighlight included, to the plain RGB value a
// read-back pixel holds, so it compares equal to SurfacePixel.
TColor Rgb(TColor c) { return MakeColor(ColorToRGB(c)); }

// A shown, active form built the way layouts build them.
class FormTest : public ::testing::Test {
protected:
    // Parentless form; buttons made by AddButton are owned by it and go with it.
    TForm form{nullptr};

    // Call after the buttons are added and set up. It sizes and colours the form, runs
    // AfterConstruction, shows it, and waits for the window to become active so synthetic pointer
    // events reach it.
    void Finish(int width = kFormWidth, int height = kFormHeight)
    {
        form.SetClientSize(width, height);
        form.SetColor(kFormBlue);
        form.AfterConstruction();
        form.Show();
        // ASSERT in a void helper returns from Finish only, so the calling test carries on if the
        // window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.windowHandle()));
    }

    // The pointer helpers send their events to this window, so their points are form coordinates,
    // not button coordinates.
    QWindow* Window() { return form.windowHandle(); }

    void Press(TPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(Window(), b, Qt::NoModifier, QPoint(p.x, p.y));
    }
    void Move(TPoint p) { QTest::mouseMove(Window(), QPoint(p.x, p.y)); }
    void Release(TPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Window(), b, Qt::NoModifier, QPoint(p.x, p.y));
    }
    // Press then release at one point, with no move in between.
    void ClickAt(TPoint p)
    {
        Press(p);
        Release(p);
    }

    // Parenting before SetBounds places the button at left, top in the form's coordinates.
    TfcShapeBtn* AddButton(int left, int top, int width, int height)
    {
        auto* b = new TfcShapeBtn(&form);  // owned by the form
        b->SetParent(&form);
        b->SetBounds(left, top, width, height);
        return b;
    }
};

// Builds the keyboard on the form and logs every click, mouse down and mouse up of each key by
// caption, so tests compare the exact order of events.
class KeyboardTest : public FormTest {
protected:
    // The keyboard's keys and arrows, all owned by the form.
    Keyboard kb;
    // Event lines in arrival order, cleared only by the tests themselves.
    Log log;

    void SetUp() override
    {
        // The keys are built before Finish, so they exist when the form runs AfterConstruction and
        // is shown.
        kb = BuildKeyboard(form);
        Finish();
        for (std::size_t i = 0; i < kb.keys.size(); ++i) {
            // kKeys and kb.keys share their order, so key i takes its caption from kKeys[i].
            const std::string name = kKeys[i].caption;
            TfcShapeBtn* key = kb.keys[i];
            // The click entry notes whether the key still reports Down when OnClick runs.
            key->OnClick = [this, name, key](TComponent* sender) {
                EXPECT_EQ(sender, key);
                log.push_back("click " + name + (key->Down() ? " (down)" : ""));
            };
            key->OnMouseDown = [this, name](TComponent*, TMouseButton, TShiftState, int, int) {
                log.push_back("mousedown " + name);
            };
            key->OnMouseUp = [this, name](TComponent*, TMouseButton, TShiftState, int, int) {
                log.push_back("mouseup " + name);
            };
        }
    }

    // A point of the form: centre of key i's diamond.
    TPoint KeyCentre(std::size_t i) const { return {kKeys[i].left + 37, kKeys[i].top + 75}; }
};

}  // namespace

// --- Construction and setters

TEST(ShapeButtonDefaults, InitialValuesAfterConstruction)
{
    // No owner and no parent, so these are the values the constructor leaves.
    TfcShapeBtn b(nullptr);
    EXPECT_FALSE(b.AllowAllUp());
    EXPECT_FALSE(b.Cancel());
    EXPECT_TRUE(b.Caption().isEmpty());
    EXPECT_EQ(b.Color(), clBtnFace);
    EXPECT_FALSE(b.Default());
    EXPECT_FALSE(b.DisableThemes());
    EXPECT_EQ(b.DitherColor(), clWhite);
    EXPECT_FALSE(b.Down());
    EXPECT_TRUE(b.Glyph().Empty());
    EXPECT_EQ(b.GroupIndex(), 0);
    EXPECT_EQ(b.Kind(), bkCustom);
    EXPECT_EQ(b.Layout(), blGlyphLeft);
    EXPECT_EQ(b.Margin(), -1);
    EXPECT_EQ(b.ModalResult(), 0);
    EXPECT_EQ(b.NumGlyphs(), 0);
    EXPECT_EQ(b.Options(), TfcButtonOptions{});
    EXPECT_EQ(b.Orientation(), soUp);
    EXPECT_EQ(b.RoundRectBias(), 25);
    EXPECT_EQ(b.ShadeStyle(), fbsHighlight);
    EXPECT_EQ(b.Shape(), bsRect);
    EXPECT_FALSE(b.SmoothFont());
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_FALSE(b.StaticCaption());
    EXPECT_EQ(b.Style(), bsAutoDetect);
    EXPECT_EQ(b.Width(), 75);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_TRUE(b.TabStop());
    EXPECT_TRUE(b.PointList().isEmpty());

    // Offsets() returns a base type; a reference dynamic_cast throws std::bad_cast if the default
    // object is not a TfcImgDownOffsets.
    const auto& o = dynamic_cast<const TfcImgDownOffsets&>(b.Offsets());
    EXPECT_EQ((std::vector<int>{o.GlyphX(), o.GlyphY(), o.TextX(), o.TextY(), o.TextDownX(), o.TextDownY(),
                                o.ImageDownX(), o.ImageDownY()}),
              (std::vector<int>{0, 0, 0, 0, 1, 1, 2, 2}));
    const TfcShadeColors& s = b.ShadeColors();
    EXPECT_EQ(
        (std::vector<TColor>{s.BtnHighlight(), s.Btn3DLight(), s.BtnShadow(), s.BtnBlack(), s.BtnFocus(), s.Shadow()}),
        (std::vector<TColor>{clBtnHighlight, cl3DLight, clBtnShadow, clBlack, clBlack, clBlack}));
    EXPECT_EQ(b.TextOptions().Alignment(), taCenter);
    EXPECT_EQ(b.TextOptions().VAlignment(), vaVCenter);
}

TEST(ShapeButtonSetters, OutOfRangeValuesFollowTheirRules)
{
    TfcShapeBtn b(nullptr);
    // Margins below -1 are ignored and the previous value stays: -2 leaves the default -1, and -7
    // below leaves 3.
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), -1);
    b.SetMargin(3);
    b.SetMargin(-7);
    EXPECT_EQ(b.Margin(), 3);
    // NumGlyphs is clamped to 1..4: 0 and -3 become 1, 7 becomes 4, and 2 stays.
    for (const auto& [in, out] : {std::pair{0, 1}, {7, 4}, {-3, 1}, {2, 2}}) {
        b.SetNumGlyphs(in);
        EXPECT_EQ(b.NumGlyphs(), out) << in;
    }
    // SetDown has no effect while GroupIndex is 0.
    b.SetDown(true);
    EXPECT_FALSE(b.Down()) << "Down needs a group";
    b.SetGroupIndex(1);
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
}

TEST(ShapeButtonSetters, KindPresetsAndForgettingTheKind)
{
    TfcShapeBtn b(nullptr);
    // A kind sets Default, Cancel, ModalResult, a two-image glyph and a caption together.
    b.SetKind(bkOK);
    EXPECT_EQ(b.Kind(), bkOK);
    EXPECT_TRUE(b.Default());
    EXPECT_EQ(b.ModalResult(), 1);
    EXPECT_EQ(b.NumGlyphs(), 2);
    EXPECT_FALSE(b.Glyph().Empty());
    EXPECT_FALSE(b.Caption().isEmpty());
    // Default, set by bkOK, is cleared again, so each kind applies its whole preset instead of
    // adding to the last one.
    b.SetKind(bkNo);
    EXPECT_FALSE(b.Default());
    EXPECT_TRUE(b.Cancel());
    EXPECT_EQ(b.ModalResult(), 7);
    // A hand-set ModalResult no longer matches the preset, so Kind falls back to bkCustom.
    b.SetModalResult(2);
    EXPECT_EQ(b.Kind(), bkCustom);
}

TEST(ShapeButtonSetters, ALinkedActionsImageBecomesTheGlyphOfAButtonWithout)
{
    // A 3 x 2 list with one red image; the lime pixel at (2, 1) is the mask colour given to
    // AddMasked.
    TImageList images(nullptr, 3, 2);
    TBitmap red(3, 2);
    red.Canvas().Brush().Color = clRed;
    red.Canvas().FillRect({0, 0, 3, 2});
    red.SetPixel(2, 1, clLime);
    images.AddMasked(red, clLime);
    TAction action(nullptr);
    action.SetCaption(QStringLiteral("ДО"));
    action.SetImages(&images);

    TfcShapeBtn b(nullptr);
    // Index 5 lies outside the one-image list, so only the caption reaches the button.
    action.SetImageIndex(5);  // not in the list: no glyph
    b.SetAction(&action);
    EXPECT_EQ(b.Caption(), QStringLiteral("ДО"));
    EXPECT_TRUE(b.Glyph().Empty());

    // Changing the index after linking updates the glyph, so the button follows later changes to
    // the action.
    action.SetImageIndex(0);
    ASSERT_FALSE(b.Glyph().Empty());
    EXPECT_EQ(b.Glyph().Width(), 3);
    EXPECT_EQ(b.Glyph().Height(), 2);
    EXPECT_EQ(b.Glyph().Pixel(0, 0), clRed);
    EXPECT_EQ(b.Glyph().Pixel(2, 1), RGB(255, 0, 255));  // masked: the fuchsia under it

    // A button with a glyph of its own keeps it.
    TfcShapeBtn own(nullptr);
    TBitmap blue(5, 5);
    blue.Canvas().Brush().Color = clBlue;
    blue.Canvas().FillRect({0, 0, 5, 5});
    // The glyph is set before linking; the action's image must not replace it.
    own.SetGlyph(blue);
    own.SetAction(&action);
    EXPECT_EQ(own.Glyph().Width(), 5);
    EXPECT_EQ(own.Glyph().Pixel(0, 0), clBlue);
}

TEST(ShapeButtonSetters, OptionsWithoutFocusableDropTheTabStop)
{
    TfcShapeBtn b(nullptr);
    // TabStop is dropped by a SetOptions call that leaves out boFocusable. The default empty
    // options still report TabStop true.
    b.SetOptions({boFocusable, boFocusRect});
    EXPECT_TRUE(b.TabStop());
    b.SetOptions({boFocusRect});
    EXPECT_FALSE(b.TabStop());
}

TEST(ShapeButtonLayout, CaptionAndGlyphPlacement)
{
    struct Case {
        const char* what;
        TfcLayoutInput in;
        TRect caption, glyph;
    };
    // A keyboard key: 75 x 150 with a 21 x 14 caption and no glyph. DownOffset (1, 1) moves
    // everything one pixel right and down once Down is set.
    TfcLayoutInput key;
    key.Width = 75;
    key.Height = 150;
    key.TextWidth = 21;
    key.TextHeight = 14;
    key.HasCaption = true;
    key.DownOffset = {1, 1};
    TfcLayoutInput keyDown = key;
    keyDown.Down = true;
    // Glyph 16 x 16 on the left of a 40 x 10 caption in a 100 x 40 button.
    TfcLayoutInput glyphLeft;
    glyphLeft.Width = 100;
    glyphLeft.Height = 40;
    glyphLeft.TextWidth = 40;
    glyphLeft.TextHeight = 10;
    glyphLeft.HasCaption = true;
    glyphLeft.HasGlyph = true;
    glyphLeft.GlyphWidth = 16;
    glyphLeft.GlyphHeight = 16;
    TfcLayoutInput glyphTop = glyphLeft;
    glyphTop.Layout = blGlyphTop;
    TfcLayoutInput leftJustified = glyphLeft;
    leftJustified.Alignment = taLeftJustify;
    leftJustified.Margin = 2;
    TfcLayoutInput wide = key;
    wide.TextWidth = 300;
    // TextOffset lifts the caption 200 pixels, past the top edge, to exercise clipping of a
    // 300-wide caption.
    wide.TextOffset = {0, -200};

    // Rects are left, top, right, bottom. Without a glyph the glyph rect collapses to a point, and
    // it moves with the caption when down: (28, 75) becomes (29, 76).
    const std::vector<Case> cases{
        // P = (37, 75), s = -3: left = 37 - (21 - 3) / 2 - 3, top = 75 - 14 / 2.
        {"key up", key, {25, 68, 46, 82}, {28, 75, 28, 75}},
        {"key down", keyDown, {26, 69, 47, 83}, {29, 76, 29, 76}},
        // Block 16 + 4 + 40 = 60 wide around x = 50: glyph 20..36, caption 40..80.
        {"glyph left", glyphLeft, {40, 15, 80, 25}, {20, 12, 36, 28}},
        // Block 17 + 4 + 10 = 31 high around y = 20.
        {"glyph top", glyphTop, {30, 25, 70, 35}, {42, 5, 58, 21}},
        {"left justified", leftJustified, {22, 15, 62, 25}, {2, 12, 18, 28}},
        // Only the left and top are raised to 0 and the right and bottom lowered
        // to the size: a caption pushed above the button ends up empty.
        {"clipped", wide, {0, 0, 75, -118}, {-111, 75, -111, 75}},
    };
    for (const Case& c : cases) {
        // The layout function takes only the input struct, so placement is checked without a
        // control or canvas.
        const TfcLayoutResult r = fcArrangeGlyphAndCaption(c.in);
        EXPECT_EQ(r.Caption, c.caption) << c.what;
        EXPECT_EQ(r.Glyph, c.glyph) << c.what;
    }
}

// --- Window shapes of the keyboard

TEST_F(KeyboardTest, EveryKeyIsCutToItsDiamond)
{
    // Each diamond touches the middle of every side of its 75 x 150 box and leaves all four
    // corners outside; points are in key coordinates.
    for (TfcShapeBtn* key : kb.keys) {
        ASSERT_TRUE(key->HasWindowRegion());
        for (TPoint v : {TPoint{37, 0}, TPoint{74, 74}, TPoint{37, 149}, TPoint{0, 74}})
            EXPECT_TRUE(key->ContainsPoint(v)) << key->Caption().toStdString();
        for (TPoint c : {TPoint{0, 0}, TPoint{74, 0}, TPoint{0, 149}, TPoint{74, 149}})
            EXPECT_FALSE(key->ContainsPoint(c)) << key->Caption().toStdString();
    }
    // The top-right corner lies outside both arrows. octaveDown holds the middle of its left edge
    // and octaveUp the middle of its right edge.
    for (TfcShapeBtn* arrow : {kb.octaveDown, kb.octaveUp}) {
        ASSERT_TRUE(arrow->HasWindowRegion());
        EXPECT_FALSE(arrow->ContainsPoint({136, 0}));
    }
    EXPECT_TRUE(kb.octaveDown->ContainsPoint({0, 16}));
    EXPECT_TRUE(kb.octaveUp->ContainsPoint({136, 16}));
}

// Scans form rows 200 to 499 and turns each form point into key coordinates by subtracting Left
// and Top. The ASSERT stops at the first shared pixel.
TEST_F(KeyboardTest, NoPixelOfTheKeyboardBelongsToTwoKeys)
{
    for (int y = 200; y < 500; ++y)
        for (int x = 0; x < kFormWidth; ++x) {
            int owners = 0;
            for (TfcShapeBtn* key : kb.keys)
                owners += key->ContainsPoint({x - key->Left(), y - key->Top()}) ? 1 : 0;
            ASSERT_LE(owners, 1) << x << "," << y;
        }
}

TEST_F(KeyboardTest, BlackDiamondInsideAWhiteRectangleTakesTheClick)
{
    // (90, 345) lies in the rectangles of "ДО" and "ДО #", and in the black
    // key's diamond only.
    const TPoint p{90, 345};
    // The white key's rectangle holds the point too, so only the regions can decide between them.
    ASSERT_TRUE(kb.keys[0]->BoundsRect().Contains(p));
    // Hit testing goes by window region, not by bounds.
    EXPECT_EQ(form.ControlAtPos(p), kb.keys[7]);
    ClickAt(p);
    // Only the key under the point hears the press; the white key, whose rectangle also holds it,
    // gets nothing.
    EXPECT_EQ(log, (Log{"mousedown ДО #", "mouseup ДО #", "click ДО #"}));

    // In the black key's rectangle but outside its diamond: the white key.
    log.clear();
    const TPoint below{70, 380};
    // The point lies in the black key's bounds but outside its diamond, so the region sends it to
    // the white key.
    ASSERT_TRUE(kb.keys[7]->BoundsRect().Contains(below));
    ClickAt(below);
    EXPECT_EQ(log, (Log{"mousedown ДО", "mouseup ДО", "click ДО"}));
}

TEST_F(KeyboardTest, PressAndReleaseOnAKeyClicksOnceWithTheKeyDrawnUp)
{
    TfcShapeBtn* key = kb.keys[1];
    bool downWhilePressed = false;
    // OnMouseDown runs after the key has gone down and been repainted, so the handler sees both
    // Down and the pressed bevel.
    key->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) {
        downWhilePressed = key->Down();
        // The pressed look is already on the surface: the right edge is light.
        EXPECT_EQ(SurfacePixel(*key, 57, 40), Rgb(clBtnHighlight));
    };
    key->OnClick = [&](TComponent*) {
        log.push_back(key->Down() ? "click down" : "click up");
        EXPECT_EQ(SurfacePixel(*key, 57, 40), Rgb(clBlack)) << "the up look is painted before OnClick";
    };
    ClickAt(KeyCentre(1));
    EXPECT_TRUE(downWhilePressed);
    // No mousedown entry is logged because this test's handler replaces the logging one. The click
    // sees Down false because a momentary key pops up before OnClick.
    EXPECT_EQ(log, (Log{"mouseup РЕ", "click up"}));
    // The pressed state is cleared once the release has been handled.
    EXPECT_FALSE(key->MousePressed());
}

TEST_F(KeyboardTest, DraggingOffTheDiamondPopsTheKeyUpAndCancelsTheClick)
{
    TfcShapeBtn* key = kb.keys[0];
    const TPoint centre = KeyCentre(0);
    // Three pixels inside the top-left corner of key 0's rectangle, a part the diamond leaves out.
    const TPoint corner{24 + 3, 340 + 3};  // in the rectangle, outside the diamond
    Press(centre);
    // During a press Down follows the pointer: it goes up off the diamond and down again on it.
    EXPECT_TRUE(key->Down());
    Move(corner);
    EXPECT_FALSE(key->Down());
    Move(centre);
    EXPECT_TRUE(key->Down()) << "back on the diamond the key goes down again";
    Move(corner);
    Release(corner);
    EXPECT_FALSE(key->Down());
    // A release off the diamond still gives the pressed key its mouseup, but no click.
    EXPECT_EQ(log, (Log{"mousedown ДО", "mouseup ДО"}));
}

// The key that took the press keeps the pointer: the black key under the release gets no events,
// and neither key clicks.
TEST_F(KeyboardTest, PressOnWhiteReleaseOnBlackClicksNeither)
{
    Press(KeyCentre(0));
    Move({90, 345});
    Release({90, 345});
    EXPECT_EQ(log, (Log{"mousedown ДО", "mouseup ДО"}));
    EXPECT_FALSE(kb.keys[0]->Down());
    EXPECT_FALSE(kb.keys[7]->Down());
}

TEST_F(KeyboardTest, TwoQuickPressesAreTwoClicks)
{
    // A double click must still count as two presses, each ending in its own click.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(KeyCentre(2).x, KeyCentre(2).y));
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("click МИ")), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("mousedown МИ")), 2);
}

TEST_F(KeyboardTest, TheRightButtonNeverClicks)
{
    // A right press gives mouse down and up but never lowers the key or clicks it.
    Press(KeyCentre(3), Qt::RightButton);
    EXPECT_FALSE(kb.keys[3]->Down());
    Release(KeyCentre(3), Qt::RightButton);
    EXPECT_EQ(log, (Log{"mousedown ФА", "mouseup ФА"}));
}

TEST_F(KeyboardTest, ArrowsClickInsideTheirOutlineOnly)
{
    int clicks = 0;
    kb.octaveUp->OnClick = [&](TComponent*) { ++clicks; };
    // Both points are offsets from the arrow's corner at (496, 208). The second point is in the
    // arrow's bounds, beside the head, outside its outline.
    ClickAt({496 + 130, 208 + 16});  // the head of the right arrow
    ClickAt({496 + 130, 208 + 2});   // beside the head
    EXPECT_EQ(clicks, 1);
}

// --- Painting through the control

TEST_F(KeyboardTest, KeysPaintTheirBevelAndFaceOntoTheirSurface)
{
    // Row 40 of a white key crosses the right outline at x 57 (37 + 37 * 40 / 74) and the left at
    // x 17. The next pixel inward is the inner bevel, and (37, 30) is face.
    TfcShapeBtn* white = kb.keys[0];
    white->Repaint();
    EXPECT_EQ(SurfacePixel(*white, 57, 40), Rgb(clBlack));
    EXPECT_EQ(SurfacePixel(*white, 56, 40), Rgb(clBtnShadow));
    EXPECT_EQ(SurfacePixel(*white, 17, 40), Rgb(clBtnHighlight));
    EXPECT_EQ(SurfacePixel(*white, 18, 40), Rgb(cl3DLight));
    EXPECT_EQ(SurfacePixel(*white, 37, 30), kLightKey);

    TfcShapeBtn* black = kb.keys[7];
    // As the Default button, the black key draws BtnFocus on its outline, which pushes BtnBlack
    // one pixel in and the shadow one further.
    black->SetDefault(true);
    black->Repaint();
    EXPECT_EQ(SurfacePixel(*black, 57, 40), Rgb(clBlack)) << "BtnFocus on the outline";
    EXPECT_EQ(SurfacePixel(*black, 56, 40), Rgb(clBlack)) << "BtnBlack one pixel in";
    EXPECT_EQ(SurfacePixel(*black, 55, 40), Rgb(clBtnShadow));
    EXPECT_EQ(SurfacePixel(*black, 37, 30), Rgb(cl3DDkShadow));
}

TEST_F(KeyboardTest, PressedKeyMovesItsCaptionOnePixel)
{
    TfcShapeBtn* key = kb.keys[4];
    // Painting first makes CaptionRect hold the up position.
    key->Repaint();
    const TRect up = key->CaptionRect();
    Press(KeyCentre(4));
    // The press moves the caption by the default text-down offsets of 1 and 1.
    EXPECT_EQ(key->CaptionRect(), up.Offset(1, 1));
    Release(KeyCentre(4));
    EXPECT_EQ(key->CaptionRect(), up);
}

TEST_F(KeyboardTest, ResizeRecomputesTheShape)
{
    TfcShapeBtn* key = kb.keys[0];
    // SetBounds rebuilds the region for 101 x 61, with the new apex at x 50, half of 100.
    key->SetBounds(key->Left(), key->Top(), 101, 61);
    EXPECT_EQ(key->WindowRegion().BoundingBox(), (TRect{0, 0, 101, 61}));
    EXPECT_TRUE(key->ContainsPoint({50, 0}));
    EXPECT_FALSE(key->ContainsPoint({37, 0})) << "the old diamond's apex";
    key->SetBounds(key->Left(), key->Top(), 75, 150);
    // Going back to 75 x 150 brings the old diamond back.
    EXPECT_TRUE(key->ContainsPoint({37, 0}));
}

TEST_F(FormTest, RedButtonKeepsItsShapeAndFace)
{
    // Shape and colour are set before Finish, so the first show builds the region and the face
    // from them.
    TfcShapeBtn* b = AddButton(10, 10, 75, 150);
    b->SetShape(bsDiamond);
    b->SetColor(clRed);
    Finish(200, 200);
    EXPECT_TRUE(b->ContainsPoint({37, 0}));
    EXPECT_TRUE(b->ContainsPoint({37, 75}));
    EXPECT_FALSE(b->ContainsPoint({0, 0}));
    b->Repaint();
    EXPECT_EQ(SurfacePixel(*b, 37, 30), clRed);
}

// A subclass that sets its own face brush through the canvas-attributes hook.
class TintedButton : public TfcShapeBtn {
public:
    using TfcShapeBtn::TfcShapeBtn;
    // Calls of the override; tests reset it before each Repaint so it counts that paint only.
    int overrideCalls = 0;

protected:
    // The lime set after the base call replaces any brush the event sets, so the face is lime with
    // or without a handler.
    void ComputeCanvasAttributes(TCanvas& canvas) override
    {
        ++overrideCalls;
        TfcShapeBtn::ComputeCanvasAttributes(canvas);  // fires the event
        canvas.Brush().Color = clLime;
    }
};

TEST_F(FormTest, TheCanvasAttributesOverrideRunsWithOrWithoutTheEvent)
{
    auto* b = new TintedButton(&form);  // owned by the form
    b->SetParent(&form);
    b->SetBounds(10, 10, 75, 150);
    Finish(200, 200);
    b->overrideCalls = 0;
    b->Repaint();
    EXPECT_GT(b->overrideCalls, 0) << "no event assigned";
    EXPECT_EQ(SurfacePixel(*b, 37, 75), clLime);

    int eventCalls = 0;
    b->OnComputeCanvasAttributes = [&eventCalls](TComponent*, TCanvas&) { ++eventCalls; };
    b->overrideCalls = 0;
    b->Repaint();
    EXPECT_GT(b->overrideCalls, 0);
    // The base implementation fires the event once per call, so the two counts match.
    EXPECT_EQ(eventCalls, b->overrideCalls) << "the default fires the event";
}

TEST_F(FormTest, PressedGroupButtonDithersByPixelParity)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    b->SetGroupIndex(1);
    b->SetColor(clGreen);
    Finish(100, 100);
    // A down button in a group fills its face with a checkerboard: pixels with even x + y take the
    // dither colour, white by default, and odd ones the face colour.
    b->SetDown(true);
    b->Repaint();
    for (int y = 10; y < 14; ++y)
        for (int x = 10; x < 14; ++x)
            EXPECT_EQ(SurfacePixel(*b, x, y), (x + y) % 2 == 0 ? clWhite : clGreen) << x << "," << y;
    // Back in group 0 the face paints solid green.
    b->SetGroupIndex(0);
    b->Repaint();
    EXPECT_EQ(SurfacePixel(*b, 10, 10), clGreen) << "a momentary button never dithers";
}

// --- Groups

TEST_F(FormTest, GroupButtonsReleaseEachOther)
{
    TfcShapeBtn* a = AddButton(0, 0, 40, 40);
    TfcShapeBtn* b = AddButton(50, 0, 40, 40);
    Finish(100, 50);
    Log sel;
    // Both buttons join group 1 after Finish. Each handler appends the name of the button it
    // belongs to.
    for (auto [btn, name] : {std::pair{a, "a"}, {b, "b"}}) {
        btn->SetGroupIndex(1);
        btn->OnSelChange = [&sel, name = std::string(name)](TComponent*) { sel.push_back(name); };
    }
    ClickAt({20, 20});
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(sel, (Log{"a"}));
    ClickAt({70, 20});
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    // The second click logs a, then b: a's handler fires when a is released and b's when b goes
    // down.
    EXPECT_EQ(sel, (Log{"a", "a", "b"}));
    // Without AllowAllUp a down button stays down.
    ClickAt({70, 20});
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(sel.size(), 3u);
    b->SetAllowAllUp(true);
    // With AllowAllUp the click raises b and fires its OnSelChange once more.
    ClickAt({70, 20});
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(sel.back(), "b");
    EXPECT_EQ(sel.size(), 4u);
}

TEST_F(FormTest, SettingDownInAGroupReleasesTheOthers)
{
    TfcShapeBtn* a = AddButton(0, 0, 40, 40);
    TfcShapeBtn* b = AddButton(50, 0, 40, 40);
    a->SetGroupIndex(2);
    b->SetGroupIndex(2);
    Finish(100, 50);
    // A SetDown call follows the same group rule as a click: the last button set down releases the
    // others.
    a->SetDown(true);
    b->SetDown(true);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
}

// --- Keyboard

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton)
{
    TfcShapeBtn* ok = AddButton(0, 0, 40, 40);
    TfcShapeBtn* cancel = AddButton(50, 0, 40, 40);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    Finish(100, 50);
    Log log;
    ok->OnClick = [&](TComponent*) { log.push_back("ok"); };
    cancel->OnClick = [&](TComponent*) { log.push_back("cancel"); };
    // DialogKey returns true when a button takes the key. Return clicks the Default button and
    // hands its ModalResult to the form.
    EXPECT_TRUE(form.DialogKey(Qt::Key_Return, 0));
    EXPECT_EQ(form.ModalResult(), mrOk);
    // Return with Shift is not taken.
    EXPECT_FALSE(form.DialogKey(Qt::Key_Return, ssShift));
    EXPECT_TRUE(form.DialogKey(Qt::Key_Escape, 0));
    EXPECT_EQ(log, (Log{"ok", "cancel"}));
    form.SetModalResult(mrNone);
}

TEST_F(FormTest, SpaceClicksAFocusedButtonAndAcceleratorsClickToo)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    // Space reaches only a button that can take focus, hence boFocusable.
    b->SetOptions({boFocusable});
    b->SetCaption(QStringLiteral("&Go"));
    Finish(100, 50);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    b->SetFocus();
    QTest::keyClick(Window(), Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    // The space click leaves the button up.
    EXPECT_FALSE(b->Down());
    // The ampersand makes g the accelerator, so DialogChar clicks on g and returns false for o.
    EXPECT_TRUE(form.DialogChar(QLatin1Char('g'), 0));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(form.DialogChar(QLatin1Char('o'), 0));
}

// --- Outlines from text and streams

TEST_F(FormTest, MalformedCustomPointsFallBackToARectangle)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    Finish(100, 50);
    b->SetShape(bsCustom);
    // An invalid line throws during SetPointList and the shape falls back to bsRect.
    EXPECT_THROW(b->SetPointList({"0, 0", "WIDTH 0", "0, HEIGHT"}), EInvalidOperation);
    EXPECT_EQ(b->Shape(), bsRect);
    // While the shape is not custom, the list is stored unevaluated. The division by zero surfaces
    // only when bsCustom is chosen, which again falls back to bsRect and leaves no region.
    b->SetPointList({"0, 0", "1/0, 0", "0, HEIGHT"});
    EXPECT_THROW(b->SetShape(bsCustom), EInvalidOperation);
    EXPECT_EQ(b->Shape(), bsRect);
    EXPECT_FALSE(b->HasWindowRegion());
    // WIDTH and HEIGHT stand for the last pixel, 39 here. The triangle holds (1, 1) but not (38,
    // 38), beyond its long edge.
    b->SetPointList({"0, 0", "WIDTH, 0", "0, HEIGHT"});
    b->SetShape(bsCustom);
    EXPECT_TRUE(b->ContainsPoint({1, 1}));
    EXPECT_FALSE(b->ContainsPoint({38, 38}));
}

TEST_F(FormTest, RegionDataStreamIsUsedUntilTheFirstResize)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    b->SetShape(bsDiamond);
    // The stream is a four-byte length, low byte first, followed by the region bytes of a 5 x 5
    // rectangle. Only the two low length bytes are filled; the upper two stay zero.
    const std::vector<std::uint8_t> data = TRegion(TRect{0, 0, 5, 5}).ToData();
    QByteArray stream(4, '\0');
    stream[0] = char(data.size() & 0xFF);
    stream[1] = char((data.size() >> 8) & 0xFF);
    stream.append(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    b->ReadRegionData(stream);
    // The down stream claims 16 bytes but carries 7, so no down region is cached.
    b->ReadDownRegionData(QByteArray("\x10\0\0\0garbage", 11));
    EXPECT_TRUE(b->HasCachedRegion(fcflUp));
    EXPECT_FALSE(b->HasCachedRegion(fcflDown));
    Finish(100, 50);
    // Until a resize, the cached up region is used instead of the diamond.
    EXPECT_EQ(b->WindowRegion(), TRegion(TRect{0, 0, 5, 5}));
    // A width change discards the cache and computes the diamond, whose centre (20, 20) lies
    // inside.
    b->SetWidth(41);
    EXPECT_TRUE(b->ContainsPoint({20, 20}));
}

// --- Bad sizes

TEST_F(FormTest, DegenerateSizesNeitherFaultNorShape)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    b->SetShape(bsArrow);
    b->SetOrientation(soRight);
    b->SetCaption(QStringLiteral("x"));
    Finish(100, 50);
    // Each size is set and painted, and none may fault. Only sizes of at most one pixel both ways
    // must leave no region.
    for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {1, 30}, {30, 1}, {10000, 2}, {2, 10000}}) {
        b->SetBounds(0, 0, w, h);
        b->Repaint();
        if (w <= 1 && h <= 1) {
            EXPECT_FALSE(b->HasWindowRegion()) << w << "x" << h;
        }
    }
    b->SetBounds(0, 0, 1, 30);
    // A 1 x 30 arrow turned right degenerates to a line that fills its rectangle, so its bottom
    // pixel (0, 29) is inside.
    EXPECT_TRUE(b->ContainsPoint({0, 29})) << "a one-pixel column keeps its whole rectangle";
}

// --- Caption passes, observers, parent clipping, copying

namespace {

// Records where the caption is drawn.
class CaptionProbe : public TfcShapeBtn {
public:
    using TfcShapeBtn::TfcShapeBtn;
    // One caption draw. onSurface is true when it went to the control's own canvas rather than the
    // off-screen one.
    struct Pass {
        bool onSurface;
        TRect rect;
    };
    std::vector<Pass> passes;

protected:
    // Records the target canvas and the rectangle of each caption pass, then draws as usual.
    void DrawCaption(TCanvas& canvas, const TRect& r) override
    {
        passes.push_back({&canvas == &Canvas(), r});
        TfcShapeBtn::DrawCaption(canvas, r);
    }
};

}  // namespace

TEST(ShapeButtonPaint, SmoothFontDrawsTheCaptionASecondTimeOnTheControl)
{
    // No parent and no window, yet Repaint still composes the button once.
    CaptionProbe b(nullptr);
    b.SetCaption(QStringLiteral("ДО"));
    b.Repaint();
    ASSERT_EQ(b.passes.size(), 1u);
    EXPECT_FALSE(b.passes[0].onSurface) << "composed off screen first";
    b.passes.clear();
    // SmoothFont adds a second pass straight onto the control's canvas, at the same rectangle as
    // the off-screen pass.
    b.SetSmoothFont(true);
    b.Repaint();
    ASSERT_EQ(b.passes.size(), 2u);
    EXPECT_FALSE(b.passes[0].onSurface);
    EXPECT_TRUE(b.passes[1].onSurface);
    EXPECT_EQ(b.passes[0].rect, b.passes[1].rect);
}

TEST_F(FormTest, ObserversHearOfLoadingGoingDownAndSelectionChanges)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    Log heard;
    TfcChangeLink link;
    link.OnLoaded = [&](TfcCustomBitBtn* s) { heard.push_back(s == b ? "loaded" : "?"); };
    link.OnDown = [&](TfcCustomBitBtn*) { heard.push_back("down"); };
    link.OnSelChange = [&](TfcCustomBitBtn*) { heard.push_back("sel"); };
    b->AddChangeLink(&link);
    // Adding the same link twice registers it once, so each notice is heard once.
    b->AddChangeLink(&link);
    b->SetGroupIndex(1);
    // Showing the form loads the button, which sends OnLoaded.
    Finish(100, 50);
    // A click on a group button sends down, then sel.
    ClickAt({20, 20});
    // After removal the link hears nothing, so raising the button adds no entry.
    b->RemoveChangeLink(&link);
    b->SetDown(false);
    EXPECT_EQ(heard, (Log{"loaded", "down", "sel"}));
}

TEST_F(FormTest, AssigningParentClippingSwitchesTheParentsClippingOff)
{
    TfcShapeBtn* b = AddButton(0, 0, 40, 40);
    // A parented button starts with ParentClipping true, and assigning true switches it off. A
    // button with no parent reports false.
    EXPECT_TRUE(b->ParentClipping());
    b->SetParentClipping(true);
    EXPECT_FALSE(b->ParentClipping());
    TfcShapeBtn orphan(nullptr);
    EXPECT_FALSE(orphan.ParentClipping());
    // Finish comes last: the property is checked before the form is shown.
    Finish(100, 50);
}

TEST(ShapeButtonAssign, CopiesTheLookThroughTheSetters)
{
    TfcShapeBtn a(nullptr), b(nullptr);
    a.SetShape(bsStar);
    a.SetOrientation(soLeft);
    a.SetDitherColor(clNone);
    a.SetColor(clGreen);
    a.SetMargin(6);
    a.SetNumGlyphs(3);
    a.SetOptions({boFocusable});
    a.ShadeColors().SetBtnFocus(clRed);
    a.Offsets().SetTextDownX(3);
    a.TextOptions().SetStyle(fclsOutline);
    // Assign copies every property set above, including the nested shade colours, offsets and text
    // options.
    b.Assign(&a);
    EXPECT_EQ(b.Shape(), bsStar);
    EXPECT_EQ(b.Orientation(), soLeft);
    EXPECT_EQ(b.DitherColor(), clNone);
    EXPECT_EQ(b.Color(), clGreen);
    EXPECT_EQ(b.Margin(), 6);
    EXPECT_EQ(b.NumGlyphs(), 3);
    EXPECT_EQ(b.Options(), TfcButtonOptions{boFocusable});
    EXPECT_EQ(b.ShadeColors().BtnFocus(), clRed);
    EXPECT_EQ(b.Offsets().TextDownX(), 3);
    EXPECT_EQ(b.TextOptions().Style(), fclsOutline);
}
