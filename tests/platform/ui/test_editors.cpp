// The edit and memo bases: lines, read-only, capacity, input routing, the
// non-client border and the beep.
#include "platform/core/Exceptions.h"
#include "platform/ui/Editors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include "tests/support/ShownForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Records beeps for its lifetime.
struct BeepCounter {
    // The number of beeps heard while this counter is installed.
    int count = 0;
    // A default member initializer, so the counter is installed at construction and keeps the
    // function it replaced. The destructor puts that function back, so nested counters unwind in
    // reverse order.
    TBeepFunction previous = SetBeepFunction([this] { ++count; });
    ~BeepCounter() { SetBeepFunction(previous); }
};

// A memo with a border, as the flat controls make it.
class BorderedMemo : public TCustomMemo {
public:
    // The border defaults to 3 pixels, which is what the non-client border test measures against.
    explicit BorderedMemo(TComponent* owner, int border = 3) : TCustomMemo(owner) { SetBorder(border); }
};

TEST(EditLines, SplitOnCrLfLoneCrAndLoneLf)
{
    // CRLF, a lone CR and a lone LF each end one line. LF followed by CR is two breaks, giving an
    // empty line. A single break at the very end adds no empty last line, and empty text has zero
    // lines.
    const struct {
        const char* text;
        QStringList lines;
    } rows[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb\n", {"a", "", "b"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
    };
    // One memo is reused for every row; SetText replaces all its lines each time.
    TCustomMemo memo(nullptr);
    for (const auto& r : rows) {
        memo.Lines().SetText(QString::fromUtf8(r.text));
        EXPECT_EQ(memo.Lines().List(), r.lines) << r.text;
        EXPECT_EQ(memo.Lines().Count(), int(r.lines.size())) << r.text;
        // Whatever breaks the input used, the memo's Text holds no CR.
        EXPECT_FALSE(memo.Text().contains(QLatin1Char('\r'))) << r.text;
    }
    memo.Lines().SetText(QStringLiteral("x\ry"));
    // Lines().Text joins the lines with CRLF and ends the last line with one as well.
    EXPECT_EQ(memo.Lines().Text(), QStringLiteral("x\r\ny\r\n"));
    memo.Lines().Add(QStringLiteral("z"));
    EXPECT_EQ(memo.Lines().Strings(2), QStringLiteral("z"));
}

// Setting the same text twice raises OnChange once, and a typed key raises it again. Text always
// reads what the Qt editor shows.
TEST(EditText, ChangeIsRaisedByRealChangesOnly)
{
    TCustomEdit edit(nullptr);
    int changes = 0;
    edit.OnChange = [&](TComponent*) { ++changes; };
    edit.SetText(QStringLiteral("100"));
    edit.SetText(QStringLiteral("100"));
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(edit.Editor(), QStringLiteral("5"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit.Text(), static_cast<QLineEdit*>(edit.Editor())->text());
}

TEST(MemoCapacity, ALongerTextIsRefusedAndTheOldTextStays)
{
    TCustomMemo memo(nullptr);
    memo.SetText(QStringLiteral("old"));
    // Exactly MemoCapacity characters, the largest text accepted.
    const QString full(MemoCapacity, QLatin1Char('x'));
    memo.SetText(full);
    EXPECT_EQ(memo.Text().size(), MemoCapacity);
    // Reset to a known text, so a refused set can be seen to leave it.
    memo.SetText(QStringLiteral("old"));
    try {
        memo.SetText(full + QLatin1Char('x'));
        FAIL() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Text exceeds memo capacity"));
    }
    // After a refused set, both the memo and its Qt editor keep the text they had.
    EXPECT_EQ(memo.Text(), QStringLiteral("old"));
    EXPECT_EQ(static_cast<QPlainTextEdit*>(memo.Editor())->toPlainText(), QStringLiteral("old"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One ASCII byte per character, so the file decodes to one character over capacity.
    f.write(QByteArray(MemoCapacity + 1, 'y'));
    f.close();
    EXPECT_THROW(memo.Lines().LoadFromFile(path), EOutOfResources);
    EXPECT_EQ(memo.Text(), QStringLiteral("old"));
    // A missing file raises EFOpenError instead, and it too leaves the text unchanged.
    EXPECT_THROW(memo.Lines().LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EFOpenError);
    EXPECT_EQ(memo.Text(), QStringLiteral("old"));
}

TEST(MemoBadInput, NulBytesAndInvalidUtf8ArriveWhole)
{
    TCustomMemo memo(nullptr);
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc") + QChar(0);
    // NUL characters are kept as ordinary characters. Only the one LF splits the text, so there
    // are two lines and the trailing NUL ends the second.
    memo.SetText(withNul);
    EXPECT_EQ(memo.Text(), withNul);
    EXPECT_EQ(memo.Lines().Count(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not UTF-8: read as Windows-1251, one character per byte.
    f.write(QByteArray("\xCF\xF0\xE8\r\n\xC0\xFF\x80\xC3\x28", 10));
    f.close();
    memo.Lines().LoadFromFile(path);
    EXPECT_EQ(memo.Lines().List(), (QStringList{QStringLiteral("При"), QStringLiteral("Ая\u0402Г(")}));
}

// Before the click, the other edit has the focus. A mouse click gives the focus to the read-only
// memo, and FocusedByMouse records how it came.
TEST(ReadOnlyMemo, TakesTheFocusIgnoresTypingAndPasteAndCopies)
{
    ShownForm f{300, 200};
    auto* other = f.Add<TCustomEdit>(10, 100, 50, 20);
    auto* memo = f.Add<TCustomMemo>(10, 10, 200, 80);
    memo->SetReadOnly(true);
    memo->SetText(QStringLiteral("line one\nline two"));
    f.Show();
    other->SetFocus();
    auto* editor = static_cast<QPlainTextEdit*>(memo->Editor());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(memo->Focused());
    EXPECT_TRUE(memo->FocusedByMouse());

    // The clipboard has text, so a paste that went through would show up in the memo.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    // Calling paste and cut from code is refused too, as the typed keys were, so the text is
    // unchanged.
    memo->PasteFromClipboard();
    memo->CutToClipboard();
    EXPECT_EQ(memo->Text(), QStringLiteral("line one\nline two"));

    // Select-all and copy still work: the clipboard gets the full text, with the LF as stored.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
}

// The style caches a scroll bar's pixmaps per palette: a memo whose colour
// changes at every focus change (the flat memo) must not hand its scroll
// bars a new palette each time, or that cache grows with every change.
TEST(MemoColours, TheScrollBarsKeepTheirPaletteWhileTheTextColoursChange)
{
    ShownForm f{300, 200};
    auto* memo = f.Add<TCustomMemo>(10, 10, 200, 80);
    memo->SetScrollBars(ssBoth);
    f.Show();
    auto* editor = static_cast<QPlainTextEdit*>(memo->Editor());
    // The clBtnFace base colour is recorded first, so the loop can tell which of the two colours
    // is showing.
    memo->SetColor(clBtnFace);
    QCoreApplication::processEvents();
    const QColor face = editor->palette().color(QPalette::Base);
    for (QScrollBar* bar : {editor->verticalScrollBar(), editor->horizontalScrollBar()}) {
        // The cache key identifies the palette instance. If it is the same after the loop, the bar
        // was never given a new palette.
        const qint64 before = bar->palette().cacheKey();
        const QColor button = bar->palette().color(QPalette::Button);
        // Each colour is set twice, along with a text colour to match, with events processed after
        // each step.
        for (TColor c : {clWhite, clBtnFace, clWhite, clBtnFace}) {
            memo->SetColor(c);
            memo->Font().SetColor(c == clWhite ? clBlack : clWindowText);
            QCoreApplication::processEvents();
            // The text area itself does take the colour.
            EXPECT_EQ(editor->palette().color(QPalette::Base) == face, c == clBtnFace);
        }
        EXPECT_EQ(bar->palette().cacheKey(), before);
        EXPECT_EQ(bar->palette().color(QPalette::Button), button);
    }
}

TEST(EditFocus, ArrivalByKeyboardSelectsTheTextAndByMouseDoesNot)
{
    ShownForm f{300, 200};
    auto* first = f.Add<TCustomEdit>(10, 10, 100, 20);
    auto* edit = f.Add<TCustomEdit>(10, 40, 100, 20);
    edit->SetText(QStringLiteral("12345"));
    f.Show();
    first->SetFocus();
    // Tab moves from the first edit to the second, the next in creation order. Arriving by
    // keyboard selects all five characters.
    QTest::keyClick(first->Editor(), Qt::Key_Tab);
    ASSERT_TRUE(edit->Focused());
    EXPECT_FALSE(edit->FocusedByMouse());
    EXPECT_EQ(edit->SelLength(), 5);

    first->SetFocus();
    // Arriving by mouse leaves the selection empty and sets FocusedByMouse.
    QTest::mouseClick(edit->Editor(), Qt::LeftButton, {}, QPoint(2, 5));
    ASSERT_TRUE(edit->Focused());
    EXPECT_TRUE(edit->FocusedByMouse());
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST(EditKeys, TheControlSeesKeysFirstAndMayUseThemUp)
{
    TCustomEdit edit(nullptr);
    // OnKeyPress may swallow a character by making it null, or replace it. So "1x2a" types "12b".
    edit.OnKeyPress = [](TComponent*, QChar& c) {
        if (c == QLatin1Char('x'))
            c = QChar();
        else if (c == QLatin1Char('a'))
            c = QLatin1Char('b');
    };
    int downs = 0;
    // OnKeyDown sees every key before the editor does, and zeroing the key uses it up.
    edit.OnKeyDown = [&](TComponent*, TKeyCode& key, TShiftState) {
        ++downs;
        if (key == Qt::Key_Home)
            key = 0;
    };
    QTest::keyClicks(edit.Editor(), QStringLiteral("1x2a"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12b"));
    QTest::keyClick(edit.Editor(), Qt::Key_Home);
    // Home was cancelled, so the caret stays after "12b", at 3.
    EXPECT_EQ(edit.SelStart(), 3);
    // Five key downs: four characters plus Home.
    EXPECT_EQ(downs, 5);

    // With a limit of four and three characters already typed, only "7" of "789" gets in.
    edit.SetMaxLength(4);
    QTest::keyClicks(edit.Editor(), QStringLiteral("789"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12b7"));
}

TEST(NonClientBorder, InsetsTheClientAreaChildrenAndScrollBars)
{
    ShownForm f{300, 200};
    // The form's client area is widened to 700, so the 641-wide memo fits inside it.
    f.form.SetClientSize(700, 200);
    auto* memo = f.Add<BorderedMemo>(10, 10, 641, 105);
    memo->SetScrollBars(ssVertical);
    f.Show();
    // A 3-pixel border on every side: 641 - 6 = 635 wide and 105 - 6 = 99 high, with the editor
    // placed at (3, 3).
    EXPECT_EQ(memo->ClientRect(), (TRect{0, 0, 635, 99}));
    EXPECT_EQ(memo->Editor()->geometry(), QRect(3, 3, 635, 99));

    auto* bar = static_cast<QPlainTextEdit*>(memo->Editor())->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(memo, QPoint(0, 0)), bar->size());
    // The vertical bar sits inside the right border: it runs from 622 to 638, so it is 16 pixels
    // wide, and from 3 to 102 vertically.
    EXPECT_EQ(barRect.left(), 641 - 19);
    EXPECT_EQ(barRect.right() + 1, 641 - 3);
    EXPECT_EQ(barRect.top(), 3);
    EXPECT_EQ(barRect.bottom() + 1, 105 - 3);

    // Owned by the memo and freed with it.
    auto* child = new TWinControl(memo);  // owned by the memo
    child->SetParent(memo);
    child->SetBounds(5, 0, 20, 10);
    // Client position (5, 0) is widget position (8, 3), offset by the border.
    EXPECT_EQ(child->geometry(), QRect(8, 3, 20, 10));
    // ControlAtPos and ClientToScreen take client coordinates, which start at the border's inner
    // corner (3, 3).
    EXPECT_EQ(memo->ControlAtPos({6, 1}), child);
    EXPECT_EQ(memo->ClientToScreen({0, 0}),
              TPoint(memo->mapToGlobal(QPoint(3, 3)).x(), memo->mapToGlobal(QPoint(3, 3)).y()));
}

TEST(Beep, TheInjectedFunctionSoundsAndCanBePutBack)
{
    int outer = 0;
    // SetBeepFunction returns the function it replaces. The original is kept here and put back at
    // the end of the test.
    const TBeepFunction original = SetBeepFunction([&] { ++outer; });
    {
        BeepCounter beeps;
        MessageBeep();
        MessageBeep();
        EXPECT_EQ(beeps.count, 2);
    }
    // The counter's destructor restored the outer function, so this beep reaches outer.
    MessageBeep();
    EXPECT_EQ(outer, 1);
    SetBeepFunction(original);
}

}  // namespace
