#include "app/AboutWindow.h"

#include "app/Accessibility.h"
#include "platform/graphics/Bitmap.h"

#include <QCoreApplication>
#include <QEvent>

#include <array>

namespace {

// Geometry of the key picture. The caps of a row stand kCapPitch apart; the
// upper row is shifted by half a pitch, so each of its caps is centred on
// the gap between two lower caps.
constexpr int kCapSize = 24;
constexpr int kCapPitch = 27;
constexpr int kRowLeft = (TAboutWindow::KeyPictureWidth - (7 * kCapPitch - (kCapPitch - kCapSize))) / 2;
constexpr int kUpperTop = 8;
constexpr int kLowerTop = 38;

constexpr TColor kGround = clWhite;
constexpr TColor kWhiteCap = clWhite;
constexpr TColor kGreyCap = RGB(192, 192, 192);
constexpr TColor kCapShadow = RGB(128, 128, 128);

struct TCap {
    char letter;
    int left;
    int top;
    TColor face;
};

// The lower row: the white keys ДО to СИ. The upper row: the black keys,
// with no cap over the gap between C and V (no black key between МИ and ФА).
constexpr std::array<TCap, 12> Caps()
{
    std::array<TCap, 12> caps{};
    const char lower[] = "ZXCVBNM";
    for (int i = 0; i < 7; ++i)
        caps[std::size_t(i)] = {lower[i], kRowLeft + i * kCapPitch, kLowerTop, kWhiteCap};
    const struct {
        char letter;
        int gap;  // the upper cap stands over the gap after lower cap `gap`
    } upper[] = {{'S', 0}, {'D', 1}, {'G', 3}, {'H', 4}, {'J', 5}};
    for (int i = 0; i < 5; ++i)
        caps[std::size_t(7 + i)] = {upper[i].letter, kRowLeft + upper[i].gap * kCapPitch + (kCapPitch + 1) / 2,
                                    kUpperTop, kGreyCap};
    return caps;
}

// A cap: a black outline, a light top-left and a two-pixel shaded
// bottom-right bevel, the face, and the letter centred on the face.
void DrawCap(TCanvas& canvas, const TCap& cap)
{
    const TRect outer{cap.left, cap.top, cap.left + kCapSize, cap.top + kCapSize};
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(outer);
    const TRect bevel = outer.Inflate(-1, -1);
    canvas.Brush().Color = kCapShadow;
    canvas.FillRect(bevel);
    canvas.Brush().Color = clWhite;
    canvas.FillRect({bevel.Left, bevel.Top, bevel.Right - 2, bevel.Bottom - 2});
    TRect face{bevel.Left + 1, bevel.Top + 1, bevel.Right - 2, bevel.Bottom - 2};
    canvas.Brush().Color = cap.face;
    canvas.FillRect(face);

    canvas.Brush().Style = bsClear;
    canvas.SetBkMode(bkTransparent);
    canvas.DrawText(QString(QChar(cap.letter)), face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

QStringList TAboutWindow::AboutLines()
{
    // nullptr: an empty line.
    static const char* const lines[] = {
        nullptr,
        QT_TRANSLATE_NOOP("TAboutWindow", "Ладотон"),
        nullptr,
        QT_TRANSLATE_NOOP("TAboutWindow", "версия 1.0"),
        nullptr,
        QT_TRANSLATE_NOOP("TAboutWindow", "Тренажер музыкального слуха:"),
        QT_TRANSLATE_NOOP("TAboutWindow", "ноты и интервалы"),
        nullptr,
        QT_TRANSLATE_NOOP("TAboutWindow", "© 2026, авторы Ладотона"),
        nullptr,
        QT_TRANSLATE_NOOP("TAboutWindow", "Ноты на клавиатуре:"),
    };
    QStringList text;
    for (const char* line : lines)
        text << (line ? QCoreApplication::translate("TAboutWindow", line) : QString());
    return text;
}

void TAboutWindow::DrawKeyPicture(TBitmap& bmp)
{
    bmp.SetSize(KeyPictureWidth, KeyPictureHeight);
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = kGround;
    canvas.FillRect({0, 0, KeyPictureWidth, KeyPictureHeight});
    canvas.Font().SetName(QStringLiteral("MS Sans Serif"));
    canvas.Font().SetHeight(-11);
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(clBlack);
    for (const TCap& cap : Caps())
        DrawCap(canvas, cap);
}

TAboutWindow::TAboutWindow(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("AboutWindow"));
    SetBounds(477, 218, 203, 312);
    SetColor(clBtnFace);
    // The title the window has always had; the desktop shows the
    // application's.
    SetCaption(QStringLiteral("Form3"));
    Font().SetName(QStringLiteral("MS Sans Serif"));
    Font().SetHeight(-11);
    Font().SetCharset(DEFAULT_CHARSET);
    // The designed place is never used: the window comes up in the middle of
    // the desktop every time it is shown.
    SetPosition(poDesktopCenter);
    CreateKeyPicture();
    CreateButton();
    CreateText();
    // "OK" has the focus whenever the window comes up, so Return closes it.
    SetActiveControl(controls_.okButton);
}

void TAboutWindow::CreateKeyPicture()
{
    auto* image = new TImage(this);  // owned by the window
    image->SetName(QStringLiteral("KeyPicture"));
    image->SetParent(this);
    image->SetBounds(0, 186, 203, 70);
    image->EditPicture([](TBitmap& bmp) { DrawKeyPicture(bmp); });
    controls_.keyPicture = image;
}

void TAboutWindow::CreateButton()
{
    auto* panel = new TPanel(this);  // owned by the window
    panel->SetName(QStringLiteral("ButtonPanel"));
    panel->SetParent(this);
    panel->SetBounds(0, 256, 203, 56);
    panel->SetCaption(QString());
    panel->SetBevelOuter(bvRaised);
    panel->SetColor(clBtnFace);
    panel->SetTabOrder(0);
    controls_.buttonPanel = panel;

    auto* ok = new TButton(this);  // owned by the window
    ok->SetName(QStringLiteral("OkButton"));
    ok->SetParent(panel);
    ok->SetBounds(64, 16, 75, 25);
    ok->SetCaption(QStringLiteral("OK"));
    ok->Font().SetName(QStringLiteral("Times New Roman"));
    ok->Font().SetHeight(-13);
    ok->Font().SetStyle(0);
    ok->Font().SetCharset(RUSSIAN_CHARSET);
    ok->SetModalResult(mrOk);
    ok->SetTabOrder(0);
    controls_.okButton = ok;
}

void TAboutWindow::CreateText()
{
    auto* memo = new TFlatMemo(this);  // owned by the window
    memo->SetName(QStringLiteral("Text"));
    memo->SetParent(this);
    memo->SetBounds(0, 0, 203, 186);
    memo->SetColorFlat(clBtnFace);
    // After ColorFlat: the memo then takes the window's colour.
    memo->SetParentColor(true);
    memo->SetAlignment(taCenter);
    memo->Font().SetName(QStringLiteral("Times New Roman"));
    memo->Font().SetHeight(-13);
    memo->Font().SetStyle(0);
    memo->Font().SetCharset(RUSSIAN_CHARSET);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssNone);
    memo->SetTabOrder(1);
    controls_.text = memo;
    Retranslate();
}

void TAboutWindow::Retranslate()
{
    controls_.text->Lines().SetText(AboutLines().join(QLatin1Char('\n')));
    DescribeAboutWindow(*this);
}

void TAboutWindow::changeEvent(QEvent* e)
{
    TForm::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        Retranslate();
}
