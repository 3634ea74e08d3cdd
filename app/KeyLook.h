#pragma once

// The look of the trainer's piano: the diamond note keys and the octave
// arrows, where the main window puts them. Header-only and built on the
// shaped button alone, so the button's tests, the gallery and the benchmarks
// show the very keys the trainer shows without linking the trainer.

#include "controls/shaped/fcShapeBtn.h"

#include <QString>

#include <array>

// The light keys' face, and the dark keys' captions.
inline constexpr TColor kLightKey = RGB(240, 202, 166);

enum class TKeyColour { White, Black };

// Every caption of the piano is bold Times, 11 pixels.
inline void UseKeyFont(TfcShapeBtn& b, TColor colour)
{
    TFont& f = b.Font();
    f.SetName(QStringLiteral("Times New Roman"));
    f.SetHeight(-11);
    f.SetStyle(fsBold);
    f.SetCharset(RUSSIAN_CHARSET);
    f.SetColor(colour);
}

inline void ConfigureKey(TfcShapeBtn& b, TKeyColour colour, const QString& caption, int left, int top)
{
    b.SetBounds(left, top, 75, 150);
    b.SetCaption(caption);
    b.SetAllowAllUp(true);
    b.SetColor(colour == TKeyColour::White ? kLightKey : cl3DDkShadow);
    b.SetDitherColor(clWhite);
    b.SetNumGlyphs(0);
    b.SetParentClipping(true);
    b.SetRoundRectBias(25);
    b.SetShadeStyle(fbsNormal);
    b.SetShape(bsDiamond);
    b.SetSmoothFont(true);
    TfcCaptionText& t = b.TextOptions();
    t.SetAlignment(taCenter);
    t.SetVAlignment(vaVCenter);
    t.Shadow().SetEnabled(true);
    t.Shadow().SetXOffset(1);
    t.Shadow().SetYOffset(1);
    t.SetStyle(colour == TKeyColour::White ? fclsRaised : fclsOutline);
    UseKeyFont(b, colour == TKeyColour::White ? cl3DDkShadow : kLightKey);
}

inline void ConfigureArrow(TfcShapeBtn& b, TfcShapeOrientation o, const QString& caption, int left, int top)
{
    b.SetBounds(left, top, 137, 33);
    b.SetCaption(caption);
    b.SetColor(clBtnFace);
    b.SetDitherColor(clWhite);
    b.SetOrientation(o);
    b.SetParentClipping(true);
    b.SetRoundRectBias(25);
    b.SetShadeStyle(fbsHighlight);
    b.SetShape(bsArrow);
    b.TextOptions().SetAlignment(taCenter);
    b.TextOptions().SetVAlignment(vaVCenter);
    UseKeyFont(b, clWindowText);
}

struct TNoteKeySpec {
    const char* caption;  // UTF-8
    TKeyColour colour;
    int left, top;
    int semitone;
};

// In creation (and stacking) order: the black keys lie above the white ones.
inline constexpr std::array<TNoteKeySpec, 12> kNoteKeys{{
    {"ДО", TKeyColour::White, 24, 340, 0},
    {"РЕ", TKeyColour::White, 112, 340, 2},
    {"МИ", TKeyColour::White, 200, 340, 4},
    {"ФА", TKeyColour::White, 288, 340, 5},
    {"СОЛЬ", TKeyColour::White, 376, 340, 7},
    {"ЛЯ", TKeyColour::White, 464, 340, 9},
    {"СИ", TKeyColour::White, 552, 340, 11},
    {"ДО #", TKeyColour::Black, 67, 240, 1},
    {"РЕ #", TKeyColour::Black, 155, 240, 3},
    {"ЛЯ #", TKeyColour::Black, 506, 240, 10},
    {"ФА #", TKeyColour::Black, 332, 240, 6},
    {"СОЛЬ #", TKeyColour::Black, 420, 240, 8},
}};

struct TOctaveArrowSpec {
    const char* caption;  // UTF-8
    TfcShapeOrientation orientation;
    int left, top;
};

inline constexpr TOctaveArrowSpec kOctaveDownArrow{"ОКТАВА ВНИЗ", soLeft, 8, 208};
inline constexpr TOctaveArrowSpec kOctaveUpArrow{"ОКТАВА ВВЕРХ", soRight, 496, 208};

inline void ConfigureArrow(TfcShapeBtn& b, const TOctaveArrowSpec& a)
{
    ConfigureArrow(b, a.orientation, QString::fromUtf8(a.caption), a.left, a.top);
}
