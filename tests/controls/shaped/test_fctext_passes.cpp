// Drawing passes of the caption renderer, recorded pass by pass (rectangle
// and colour), and the resources a draw holds: fonts, the canvas lock, the
// buffer bitmap.
#include "tests/controls/shaped/FcTextTestUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Remembers where PrepareFont put the face, before any extrusion moved it.
class PassText : public RecordingText {
public:
    using RecordingText::RecordingText;
    // The base call runs first, so the rectangle and font recorded here are those in place after
    // font preparation and before any pass is drawn.
    void PrepareFont() override
    {
        RecordingText::PrepareFont();
        prepared = TextRect();
        fontDuringDraw = GetCanvas()->SelectedFont();
    }
    // Each test compares the final TextRect with this: equal when nothing moved the face, and the
    // anchor for the expected extrusion step rectangles otherwise.
    TRect prepared;
    const THFont* fontDuringDraw = nullptr;
};

struct Offset {
    int dx;
    int dy;
    TColor color;
};

// enabled feeds OnGetEnabled, and configure runs after the shared setup of the test loop, so it
// can override style, colours and effects.
struct PassCase {
    const char* name;
    bool enabled;
    std::function<void(TfcText&, TFont&)> configure;
    std::vector<Offset> expected;  // relative to the final face rectangle
};

// The expectation lists start with a shadow pass at {1, 1}, which WithShadowFirst adds to match
// this helper.
void Shadow11(TfcText& t)
{
    t.Shadow().SetEnabled(true);
    t.Shadow().SetXOffset(1);
    t.Shadow().SetYOffset(1);
}

// Builds one outline copy per entry of OrientationSteps, in that array's order and at that entry's
// one-pixel step, then the face at offset zero.
std::vector<Offset> OutlinePasses(TColor outline, TColor face)
{
    std::vector<Offset> v;
    for (TPoint s : OrientationSteps)
        v.push_back({s.x, s.y, outline});
    v.push_back({0, 0, face});
    return v;
}

// rest is taken by value, so the caller's list is untouched. The shadow is put before every other
// copy because it is the first pass drawn.
std::vector<Offset> WithShadowFirst(TColor shadow, std::vector<Offset> rest)
{
    rest.insert(rest.begin(), Offset{1, 1, shadow});
    return rest;
}

// Face colour for the black-key case, used both as the font colour and as the expected colour of
// the face pass.
constexpr TColor kLightKey = 10930928;

const std::vector<PassCase>& PassCases()
{
    // The static vector is built on the first call only; every later call returns the same
    // reference.
    static const std::vector<PassCase> cases{
        {"white key: raised with shadow",
         true,
         [](TfcText& t, TFont& f) {
             // Raised with a shadow gives the shadow, the highlight copy up-left at {-1, -1}, the
             // shade copy down-right at {1, 1}, then the face. Here the shadow and shade colours
             // both show as clBtnShadow.
             t.SetStyle(fclsRaised);
             Shadow11(t);
             f.SetColor(cl3DDkShadow);
         },
         {{1, 1, clBtnShadow}, {-1, -1, clBtnHighlight}, {1, 1, clBtnShadow}, {0, 0, cl3DDkShadow}}},
        {"black key: outlined with shadow", true,
         [](TfcText& t, TFont& f) {
             t.SetStyle(fclsOutline);
             Shadow11(t);
             f.SetColor(kLightKey);
         },
         WithShadowFirst(clBtnShadow, OutlinePasses(clBlack, kLightKey))},
        {"octave arrow: the face alone",
         true,
         [](TfcText&, TFont& f) { f.SetColor(clWindowText); },
         {{0, 0, clWindowText}}},
        {"disabled flat looks lowered",
         false,
         [](TfcText&, TFont& f) { f.SetColor(clWindowText); },
         {{1, 1, clBtnHighlight}, {0, 0, clBtnShadow}}},
        {"disabled raised: no light copy",
         false,
         [](TfcText& t, TFont&) {
             // Disabled: the disabled shade colour paints both the shade copy and the face, and
             // the disabled highlight (yellow) never appears.
             t.SetStyle(fclsRaised);
             t.DisabledColors().SetShadeColor(clRed);
             t.DisabledColors().SetHighlightColor(clYellow);
         },
         {{1, 1, clRed}, {0, 0, clRed}}},
        {"lowered",
         true,
         [](TfcText& t, TFont& f) {
             // Lowered mirrors raised: the shade copy goes up-left and the highlight copy
             // down-right.
             t.SetStyle(fclsLowered);
             t.SetHighlightColor(clYellow);
             t.SetShadeColor(clNavy);
             f.SetColor(clGreen);
         },
         {{-1, -1, clNavy}, {1, 1, clYellow}, {0, 0, clGreen}}},
        {"raised without highlight",
         true,
         [](TfcText& t, TFont& f) {
             t.SetStyle(fclsRaised);
             // A highlight of clNone removes that copy only; the shade copy and the face remain.
             t.SetHighlightColor(clNone);
             f.SetColor(clGreen);
         },
         {{1, 1, clBtnShadow}, {0, 0, clGreen}}},
        {"raised without shade",
         true,
         [](TfcText& t, TFont& f) {
             t.SetStyle(fclsRaised);
             t.SetShadeColor(clNone);
             f.SetColor(clGreen);
         },
         {{-1, -1, clBtnHighlight}, {0, 0, clGreen}}},
        {"disabled outline with shadow", false,
         [](TfcText& t, TFont&) {
             // Disabled outline: the shadow and all outline copies take the disabled shade (blue),
             // and the face takes the disabled highlight (red).
             t.SetStyle(fclsOutline);
             Shadow11(t);
             t.DisabledColors().SetHighlightColor(clRed);
             t.DisabledColors().SetShadeColor(clBlue);
         },
         WithShadowFirst(clBlue, OutlinePasses(clBlue, clRed))},
        // clNone only drops relief copies; a shadow draws whatever it is given.
        {"shadow in clNone still drawn",
         true,
         [](TfcText& t, TFont& f) {
             // The expected shadow pass lies at {3, -2} from the final face rectangle.
             t.Shadow().SetEnabled(true);
             t.Shadow().SetXOffset(3);
             t.Shadow().SetYOffset(-2);
             t.Shadow().SetColor(clNone);
             f.SetColor(clGreen);
         },
         {{3, -2, clNone}, {0, 0, clGreen}}},
    };
    return cases;
}

}  // namespace

TEST(FcTextPasses, StylesDrawTheirCopiesInOrder)
{
    // One bitmap serves every case. Font and text are rebuilt per case, so passes and prepared
    // start fresh each time.
    TBitmap bmp(75, 150);
    for (const PassCase& c : PassCases()) {
        SCOPED_TRACE(c.name);
        TFont font;
        SetKeyFont(font);
        PassText t(&font, &bmp.Canvas());
        // The lambda captures c by reference. That is sound because t is destroyed at the end of
        // the same iteration.
        t.OnGetEnabled = [&] { return c.enabled; };
        t.SetText(QStringLiteral("ДО"));
        t.SetAlignment(taCenter);
        t.SetVAlignment(vaVCenter);
        t.SetBoundsRect({2, 2, 73, 148});
        c.configure(t, font);
        t.Draw();

        // For example, a face at {10, 20, 60, 40} and an Offset of {1, 1, clBtnShadow} expect a
        // pass at {11, 21, 61, 41} in clBtnShadow.
        const TRect face = t.TextRect();
        // None of these cases turns on extrusion, so the face must still lie where PrepareFont put
        // it.
        EXPECT_EQ(face, t.prepared) << "nothing moved the face";
        std::vector<RecordingText::Pass> expected;
        for (const Offset& o : c.expected)
            expected.push_back({face.Offset(o.dx, o.dy), o.color});
        EXPECT_EQ(t.passes, expected);
    }
}

TEST(FcTextPasses, TheEmbossedStyleHoldsTheCanvasLockAndTheFontMeanwhile)
{
    TBitmap bmp(40, 40);
    TFont font;
    PassText t(&font, &bmp.Canvas());
    t.SetText(QStringLiteral("A"));
    t.SetBoundsRect({0, 0, 40, 40});
    // A rotation of 30 should show as an escapement of 300 on the selected font during every pass,
    // as checked below.
    t.SetRotation(30);
    std::vector<int> locks;
    std::vector<int> escapements;
    t.onPass = [&](RecordingText& r) {
        locks.push_back(r.GetCanvas()->LockCount());
        escapements.push_back(r.GetCanvas()->SelectedFont()->Escapement());
    };
    t.SetStyle(fclsRaised);
    t.Draw();
    // Raised without a shadow gives three passes (highlight, shade, face), each drawn with the
    // lock count at 1.
    EXPECT_EQ(locks, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(escapements, (std::vector<int>{300, 300, 300}));
    // After the draw the lock is released.
    EXPECT_EQ(bmp.Canvas().LockCount(), 0);

    // Only locks is cleared; escapements keeps its old entries but is not checked again.
    locks.clear();
    t.SetStyle(fclsOutline);
    t.Draw();
    // Outline with no shadow gives nine passes, none of them under the lock.
    EXPECT_EQ(locks, std::vector<int>(9, 0)) << "only the embossed style locks";
}

// ---------------------------------------------------------------- extrusion

TEST(FcTextExtrusion, StepsRunFromTheFarToTheNearColourUnderTheFace)
{
    struct Case {
        const char* name;
        TfcOrientation orientation;
        bool striated;
        // The point, relative to the prepared rectangle, that step i is offset from by i times the
        // orientation's step.
        TPoint startFromPrepared;  // where step 0 would lie
        std::vector<TColor> colors;
    };
    // Depth 3 from blue (far) to red (near): per channel (near - far) / (3 / i) + far.
    const Case cases[] = {
        {"bottom right", fcBottomRight, false, {2, 2}, {RGB(85, 0, 170), RGB(170, 0, 85), RGB(255, 0, 0)}},
        {"striated", fcBottomRight, true, {2, 2}, {RGB(85, 0, 170), RGB(42, 0, 21), RGB(255, 0, 0)}},
        {"top left", fcTopLeft, false, {0, 0}, {RGB(85, 0, 170), RGB(170, 0, 85), RGB(255, 0, 0)}},
        {"top", fcTop, false, {0, 0}, {RGB(85, 0, 170), RGB(170, 0, 85), RGB(255, 0, 0)}},
        {"right", fcRight, false, {2, 0}, {RGB(85, 0, 170), RGB(170, 0, 85), RGB(255, 0, 0)}},
    };
    TBitmap bmp(80, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        font.SetColor(clGreen);
        PassText t(&font, &bmp.Canvas());
        t.SetText(QStringLiteral("A"));
        t.SetBoundsRect({0, 0, 80, 80});
        t.SetAlignment(taCenter);
        t.SetVAlignment(vaVCenter);
        TfcExtrudeEffects& e = t.ExtrudeEffects();
        e.SetEnabled(true);
        e.SetDepth(3);
        e.SetNearColor(clRed);
        e.SetFarColor(clBlue);
        e.SetOrientation(c.orientation);
        e.SetStriated(c.striated);
        t.Draw();

        // The one-pixel step of the chosen orientation. Extrusion step i lies i of these from
        // start.
        const TPoint s = OrientationSteps[c.orientation];
        const TRect start = t.prepared.Offset(c.startFromPrepared.x, c.startFromPrepared.y);
        std::vector<RecordingText::Pass> expected;
        for (int i = 1; i <= 3; ++i)
            expected.push_back({start.Offset(i * s.x, i * s.y), c.colors[std::size_t(i - 1)]});
        const TRect last = start.Offset(3 * s.x, 3 * s.y);
        // The face pass comes last, in the font colour, on the rectangle of the third step.
        expected.push_back({last, clGreen});
        EXPECT_EQ(t.TextRect(), last) << "the face covers the last step";
        EXPECT_EQ(t.passes, expected);
    }
}

TEST(FcTextExtrusion, ShadowIsDrawnAtItsStoredOffsetsThoughItAddsNoSize)
{
    TBitmap bmp(80, 80);
    TFont font;
    PassText t(&font, &bmp.Canvas());
    t.SetText(QStringLiteral("A"));
    t.SetBoundsRect({0, 0, 80, 80});
    t.Shadow().SetEnabled(true);
    t.Shadow().SetXOffset(4);
    t.Shadow().SetYOffset(6);
    t.ExtrudeEffects().SetEnabled(true);
    t.ExtrudeEffects().SetDepth(0);
    // A depth of 0 makes the shadow's effective offset zero, so it adds nothing to the measured
    // size.
    EXPECT_EQ(t.Shadow().EffectiveOffset(), TPoint(0, 0));
    t.Draw();
    // Depth 0: no step, and the face stays where PrepareFont put it.
    EXPECT_EQ(t.TextRect(), t.prepared);
    // Only the shadow pass and the face pass are expected, because depth 0 adds no extrusion step.
    ASSERT_EQ(t.passes.size(), 2u);
    EXPECT_EQ(t.passes[0].rect, t.prepared.Offset(4, 6));
    EXPECT_EQ(t.passes[1].rect, t.prepared);
}

// A depth of 10 000 would mean 10 000 text draws; only the steps that can
// reach the canvas are drawn, and the face still ends where the full run of
// steps would leave it.
TEST(FcTextExtrusion, DeepExtrusionDrawsOnlyWhatCanShow)
{
    TBitmap bmp(64, 64);
    TFont font;
    font.SetColor(clGreen);
    PassText t(&font, &bmp.Canvas());
    t.SetText(QStringLiteral("ДО"));
    t.SetBoundsRect({0, 0, 64, 64});
    t.ExtrudeEffects().SetEnabled(true);
    t.ExtrudeEffects().SetDepth(10000);
    t.ExtrudeEffects().SetNearColor(clRed);
    t.Draw();

    ASSERT_GE(t.passes.size(), 2u);
    // The upper bound shows that far fewer than 10 000 steps were drawn.
    EXPECT_LT(t.passes.size(), 1000u);
    // fcBottomRight starts 10 000 pixels down-right and steps back up-left.
    const TRect finalFace = t.prepared;
    EXPECT_EQ(t.TextRect(), finalFace);
    // The final pass is the face, so all earlier passes are extrusion steps.
    const std::size_t steps = t.passes.size() - 1;
    for (std::size_t k = 0; k < steps; ++k) {
        // For example, with 70 steps, pass 0 lies 69 pixels down-right of the face and pass 69
        // lies on the face itself.
        const int back = int(steps - 1 - k);  // steps before the last
        EXPECT_EQ(t.passes[k].rect, finalFace.Offset(back, back)) << k;
    }
    EXPECT_EQ(t.passes[steps - 1].color, clRed) << "the nearest step has the near colour";
    // The first recorded step starts at or beyond x = 64, the right edge of this 64-pixel bitmap.
    EXPECT_GE(t.passes[0].rect.Left, 64) << "the first drawn step lies off the canvas";
    EXPECT_EQ(t.passes.back(), (RecordingText::Pass{finalFace, clGreen}));
}

TEST(FcTextExtrusion, DepthExtremesStayBounded)
{
    TBitmap bmp(32, 32);
    TFont font;
    // Covers both ends of the int range, a negative depth, and a normal depth of 1, each with four
    // orientations. Outline copies are drawn on top of any steps.
    for (int depth : {INT_MAX, INT_MIN, -5, 1}) {
        for (TfcOrientation o : {fcTopLeft, fcBottomRight, fcTop, fcLeft}) {
            PassText t(&font, &bmp.Canvas());
            t.SetText(QStringLiteral("A"));
            t.SetBoundsRect({0, 0, 32, 32});
            t.SetStyle(fclsOutline);
            t.ExtrudeEffects().SetEnabled(true);
            t.ExtrudeEffects().SetDepth(depth);
            t.ExtrudeEffects().SetOrientation(o);
            t.Draw();
            EXPECT_LT(t.passes.size(), 2000u) << depth << " " << int(o);
        }
    }
}

// ---------------------------------------------------------------- resources

TEST(FcTextResources, BufferedDrawGoesThroughAnOffscreenCopy)
{
    TBitmap bmp(50, 30);
    TFont font;
    RecordingText t(&font, &bmp.Canvas());
    t.SetText(QStringLiteral("A"));
    t.SetBoundsRect({0, 0, 50, 30});
    t.SetDoubleBuffered(true);
    // Raised without a shadow gives three passes, so checked should reach 3.
    t.SetStyle(fclsRaised);
    int checked = 0;
    t.onPass = [&](RecordingText& r) {
        EXPECT_TRUE(r.Buffering());
        ASSERT_NE(r.BufferBitmap(), nullptr);
        // While buffering, each pass draws on the buffer bitmap's canvas, which matches the 50 by
        // 30 bounds.
        EXPECT_EQ(r.GetCanvas(), &r.BufferBitmap()->Canvas());
        EXPECT_EQ(r.BufferBitmap()->Width(), 50);
        EXPECT_EQ(r.BufferBitmap()->Height(), 30);
        ++checked;
    };
    t.Draw();
    EXPECT_EQ(checked, 3);
    // After the draw the buffer is released and the canvas handed in at construction is back.
    EXPECT_FALSE(t.Buffering());
    EXPECT_EQ(t.BufferBitmap(), nullptr);
    EXPECT_EQ(t.GetCanvas(), &bmp.Canvas());
}

// Whatever pass fails, the created font is released, the canvas gets its
// previous font and lock count back, and a buffered draw ends.
TEST(FcTextResources, AFailingPassReleasesEverything)
{
    TBitmap bmp(50, 30);
    TFont font;
    // A font selected before the draw, so restoring the previous font can be seen. fontsBefore is
    // counted after it exists, so it does not disturb the count.
    const auto sentinelFont = CreateFontIndirect(font.ToLogFont());
    bmp.Canvas().SelectFont(sentinelFont.get());
    const int fontsBefore = THFont::LiveCount();
    for (TfcTextStyle style : {fclsDefault, fclsLowered, fclsRaised, fclsOutline}) {
        for (bool buffered : {false, true}) {
            // throwOnPass makes either the first or the second pass throw, in every style and with
            // or without buffering.
            for (int failAt : {0, 1}) {
                SCOPED_TRACE(testing::Message() << int(style) << " " << buffered << " " << failAt);
                RecordingText t(&font, &bmp.Canvas());
                t.SetText(QStringLiteral("A"));
                t.SetBoundsRect({0, 0, 50, 30});
                t.SetStyle(style);
                t.SetDoubleBuffered(buffered);
                Shadow11(t);
                t.throwOnPass = failAt;
                EXPECT_THROW(t.Draw(), std::runtime_error);
                EXPECT_EQ(THFont::LiveCount(), fontsBefore);
                EXPECT_EQ(bmp.Canvas().SelectedFont(), sentinelFont.get());
                EXPECT_EQ(bmp.Canvas().LockCount(), 0);
                EXPECT_FALSE(t.Buffering());
                EXPECT_EQ(t.BufferBitmap(), nullptr);
            }
        }
    }
    // Deselects the sentinel so the canvas holds no pointer to it when sentinelFont goes out of
    // scope.
    bmp.Canvas().SelectFont(nullptr);
}

TEST(FcTextResources, ADrawLeavesTheCanvasAsItWas)
{
    TBitmap bmp(75, 150);
    TFont font;
    SetKeyFont(font);
    const int fontsBefore = THFont::LiveCount();
    for (bool buffered : {false, true}) {
        TfcCaptionText t(&font, &bmp.Canvas());
        t.SetText(QStringLiteral("ДО\r\nРЕ"));
        t.SetBoundsRect({2, 2, 73, 148});
        t.SetStyle(fclsRaised);
        t.SetDoubleBuffered(buffered);
        // Set to opaque before each draw, so the check after the draw shows the mode was restored
        // and not merely left at its default.
        bmp.Canvas().SetBkMode(bkOpaque);
        t.Draw();
        EXPECT_EQ(THFont::LiveCount(), fontsBefore);
        EXPECT_EQ(bmp.Canvas().SelectedFont(), nullptr);
        EXPECT_EQ(bmp.Canvas().BkMode(), bkOpaque);
        EXPECT_EQ(bmp.Canvas().LockCount(), 0);
    }
}

// ---------------------------------------------------------------- bad input

TEST(FcTextBadInput, OddTextsRectanglesAndSettingsDrawWithoutFault)
{
    // 250 copies of a 9-character run, about 2 250 characters. The next text has 300 lines.
    const QString thousands = QString(QStringLiteral("ДО РЕ МИ ")).repeated(250);
    const QString manyLines = QString(QStringLiteral("ДО\r\n")).repeated(300);
    const QString texts[] = {QString(), thousands, manyLines, QStringLiteral("&"), QStringLiteral("\r\n\n\n\r")};
    // The rectangles are empty, inverted, negative, very large, spanning the whole int range, and
    // the bitmap's own size.
    const TRect rects[] = {{0, 0, 0, 0},
                           {30, 30, 10, 5},
                           {-50, -50, -10, -10},
                           {-100000, -100000, 100000, 100000},
                           {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                           {0, 0, 40, 30}};
    TBitmap bmp(40, 30);
    TFont font;
    const int fontsBefore = THFont::LiveCount();
    for (const QString& text : texts) {
        for (const TRect& r : rects) {
            // The four variants cover all four styles and set rotation, line spacing, shadow
            // offset and extrusion depth from the variant. Variant 1, for example, gets rotation
            // INT_MIN, spacing INT_MAX / 2, shadow X -3, and extrusion enabled with depth 10 000.
            for (int variant = 0; variant < 4; ++variant) {
                TfcCaptionText t(&font, &bmp.Canvas());
                t.SetText(text);
                t.SetBoundsRect(r);
                t.SetStyle(TfcTextStyle(variant));
                t.SetRotation(variant == 1 ? INT_MIN : variant * 97);
                t.SetLineSpacing(variant == 2 ? -40 : INT_MAX / (variant + 1));
                t.SetWordWrap(variant >= 2);
                t.SetOptions({toShowAccel, toFullJustify, toShowEllipsis});
                t.SetDoubleBuffered(variant == 3);
                t.Shadow().SetEnabled(true);
                t.Shadow().SetXOffset(variant == 0 ? INT_MAX : -3);
                t.ExtrudeEffects().SetEnabled(variant % 2 == 1);
                t.ExtrudeEffects().SetDepth(variant == 1 ? 10000 : 0);
                EXPECT_NO_THROW(t.CalcRectWithFont(TfcMeasure::MeasureOnly));
                EXPECT_NO_THROW(t.Draw());
            }
        }
    }
    // Across all 120 draws, no created font may be left alive.
    EXPECT_EQ(THFont::LiveCount(), fontsBefore);
}

// Placement and pass arithmetic at the ends of the integer range: no
// overflow (the sanitizer build checks), every pass rectangle well formed.
TEST(FcTextBadInput, ExtremeCoordinatesAndOffsetsSaturate)
{
    TBitmap bmp(40, 30);
    TFont font;
    for (int variant = 0; variant < 4; ++variant) {
        PassText t(&font, &bmp.Canvas());
        t.SetText(QStringLiteral("ДО\r\nРЕ"));
        // Even variants get bounds inverted across the whole int range, and odd variants get the
        // full range in normal order.
        t.SetBoundsRect(variant % 2 ? TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}
                                    : TRect{INT_MAX, INT_MAX, INT_MIN, INT_MIN});
        t.SetAlignment(TAlignment(variant % 3));
        t.SetVAlignment(TfcVAlignment(variant % 3));
        t.SetStyle(TfcTextStyle(variant));
        t.SetRotation(variant * 45);
        t.SetLineSpacing(variant < 2 ? INT_MAX : INT_MIN);
        t.Shadow().SetEnabled(true);
        t.Shadow().SetXOffset(variant < 2 ? INT_MIN : INT_MAX);
        t.Shadow().SetYOffset(INT_MAX);
        t.ExtrudeEffects().SetEnabled(variant >= 2);
        t.ExtrudeEffects().SetDepth(variant == 2 ? INT_MAX : INT_MIN);
        EXPECT_NO_THROW(t.CalcRectWithFont(TfcMeasure::MeasureOnly));
        EXPECT_NO_THROW(t.Draw());
        // Even with the shadow at the ends of the int range and the extrusion depth at INT_MAX or
        // INT_MIN, the pass count stays bounded.
        EXPECT_LT(t.passes.size(), 5000u);
    }
}

TEST(FcTextBadInput, NoCanvasOrFontMeasuresAndDrawsNothing)
{
    // No font and no canvas: the size comes back as {1, 0}, and measuring and drawing must not
    // throw.
    TfcCaptionText t(nullptr, nullptr);
    t.SetText(QStringLiteral("ДО"));
    t.SetBoundsRect({0, 0, 10, 10});
    EXPECT_EQ(t.CalcTextSize(), (TfcSize{1, 0}));
    EXPECT_NO_THROW(t.CalcRectWithFont(TfcMeasure::MeasureOnly));
    EXPECT_NO_THROW(t.Draw());
}
