// The flat combo box's skin: frame, arrow button (down, up while dropped,
// etched when disabled), the focused highlight running into the selection
// edge, the font reset and the derived colours.
#include "controls/flat/FlatComboBox.h"

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Forms.h"

#include "tests/controls/flat/PixelArt.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Both values are what a parentless combo reports for its border and arrow background, and they
// are the base colours the advanced-colour test passes to DeriveShade.
constexpr TColor kBorder = RGB(160, 150, 131);
constexpr TColor kArrowBack = RGB(217, 214, 197);
// Magenta fills the margin around the control, so a single stray pixel drawn outside it shows up
// in OutsideUntouched.
constexpr TColor kOutside = RGB(255, 0, 255);
// These are the selector's width and height, so every probe below lies in 0..190 by 0..22; for
// example, the right border column is x 190 and the bottom row is y 22.
constexpr int kW = 191;
constexpr int kH = 23;

// The main window's exercise selector.
void MakeSelector(TFlatComboBox& c)
{
    c.SetBounds(16, 8, kW, kH);
    c.SetStyle(csDropDownList);
    c.SetColor(clWindow);
    c.Font().SetName(QStringLiteral("Times New Roman"));
    c.Font().SetHeight(-12);
    c.SetItemHeight(15);
    c.SetItems({QStringLiteral("Упражнение \"ноты\""), QStringLiteral("Упражнение \"интервалы\"")});
    // Selecting the first item puts text into the closed field, which the focus test needs in
    // order to count highlight-text pixels.
    c.SetItemIndex(0);
}

// The control drawn at (10, 10) on a bitmap 20 pixels larger each way, which
// starts in a colour the control never uses.
std::unique_ptr<TBitmap> Render(TFlatComboBox& c)
{
    // The bitmap leaves a 10-pixel margin on every side; for the 191 x 23 selector it is 211 x 43
    // and the control covers x 10..200 and y 10..32.
    auto bmp = std::make_unique<TBitmap>(c.Width() + 20, c.Height() + 20);
    FillBitmap(*bmp, kOutside);
    c.PaintTo(bmp->Canvas(), {10, 10});
    return bmp;
}

// Rows of a part of the bitmap (control coordinates) as characters.
std::vector<std::string> Art(const TBitmap& bmp, const TRect& r, const std::map<TColor, char>& legend)
{
    std::vector<std::string> rows;
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::string row;
        for (int x = r.Left; x < r.Right; ++x) {
            // This applies the same 10-pixel shift as At, with Right and Bottom exclusive, so the
            // cell {180, 10, 190, 14} gives 4 rows of 10 characters; any colour missing from the
            // legend becomes '?' and makes the comparison fail.
            const auto it = legend.find(bmp.Pixel(x + 10, y + 10));
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

TColor At(const TBitmap& bmp, int x, int y) { return bmp.Pixel(x + 10, y + 10); }

bool OutsideUntouched(const TBitmap& bmp)
{
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            // Inside means the control's own rectangle within the margin; the scan stops at the
            // first margin pixel that is not kOutside.
            const bool inside = x >= 10 && y >= 10 && x < bmp.Width() - 10 && y < bmp.Height() - 10;
            if (!inside && bmp.Pixel(x, y) != kOutside)
                return false;
        }
    return true;
}

}  // namespace

TEST(FlatCombo, ConstructionDefaults)
{
    TFlatComboBox c(nullptr);
    // The owner is null, so there is no parent and the plain colours are reported; the 50 and 10
    // checked below are the percentages later handed to DeriveShade.
    EXPECT_EQ(c.ColorArrow(), clBlack);
    EXPECT_EQ(c.ColorArrowBackground(), kArrowBack);
    EXPECT_EQ(c.ColorBorder(), kBorder);
    EXPECT_EQ(c.AdvColorBorder(), 50);
    EXPECT_EQ(c.AdvColorArrowBackground(), 10);
    EXPECT_FALSE(c.UseAdvColors());
    EXPECT_EQ(c.ItemHeight(), 13);
    EXPECT_EQ(c.DropDownCount(), 8);
    EXPECT_EQ(c.Style(), csDropDown);
    EXPECT_FALSE(c.Sorted());
    EXPECT_EQ(c.MaxLength(), 0);
    EXPECT_EQ(c.Color(), clWindow);
    EXPECT_TRUE(c.Enabled());
    EXPECT_TRUE(c.TabStop());
    EXPECT_TRUE(c.ParentFont());
    EXPECT_TRUE(c.ControlStyle() & csOpaque);
}

TEST(FlatCombo, FrameRingsAndArrowButton)
{
    TFlatComboBox c(nullptr);
    MakeSelector(c);
    const auto bmp = Render(c);
    const struct {
        int x, y;
        TColor c;
    } probes[] = {
        {0, 0, kBorder},       {0, 22, kBorder},   {177, 0, kBorder},  {178, 11, kBorder},
        {1, 1, clWhite},       {2, 2, clWhite},    {177, 11, clWhite}, {176, 20, clWhite},
        {175, 11, clWhite},    {190, 0, kBorder},  {190, 22, kBorder}, {179, 1, kArrowBack},
        {189, 21, kArrowBack}, {184, 12, clBlack}, {182, 10, clBlack}, {186, 10, clBlack},
    };
    // The probes describe the frame: an outer ring in the border colour, white inner rings at
    // (1,1) and (2,2), a border column at x 178 closing the field, arrow background from x 179 to
    // 189, another border column at x 190, and black triangle pixels around (184,12).
    for (const auto& p : probes)
        EXPECT_EQ(At(*bmp, p.x, p.y), p.c) << p.x << "," << p.y;
    EXPECT_TRUE(OutsideUntouched(*bmp));
}

// The triangle points down while closed, up while dropped and down again
// however the list went away.
TEST(FlatCombo, DroppingFlipsTheArrowAndClosingFlipsItBack)
{
    // The cell covers columns 180..189 and rows 10..13, and the legend lists only the arrow
    // background and black, so any third colour in the cell breaks the match; the downward
    // triangle's apex is (184,12).
    const std::map<TColor, char> legend{{kArrowBack, '.'}, {clBlack, '#'}};
    const std::vector<std::string> down = {"..#####...", "...###....", "....#.....", ".........."};
    const std::vector<std::string> up = {"....#.....", "...###....", "..#####...", ".........."};
    const TRect cell{180, 10, 190, 14};
    enum class Way { Return, Escape, Click, Outside, Code };
    for (Way way : {Way::Return, Way::Escape, Way::Click, Way::Outside, Way::Code}) {
        // Each way to close the list starts from a fresh combo, so state left over from one way
        // cannot hide a failure in the next.
        TFlatComboBox c(nullptr);
        MakeSelector(c);
        EXPECT_EQ(Art(*Render(c), cell, legend), down);
        QTest::keyClick(&c, Qt::Key_F4);
        // F4 is what drops the list here; an ASSERT failure inside the loop leaves the whole test,
        // so the remaining ways are not tried.
        ASSERT_TRUE(c.DroppedDown());
        EXPECT_EQ(Art(*Render(c), cell, legend), up) << int(way);
        // The cast succeeds only when ListWidget is an item view, which the clicks below need for
        // visualRect and the model.
        auto* list = dynamic_cast<QAbstractItemView*>(c.ListWidget());
        ASSERT_TRUE(list);
        switch (way) {
        case Way::Return: QTest::keyClick(list, Qt::Key_Return); break;
        case Way::Escape: QTest::keyClick(list, Qt::Key_Escape); break;
        case Way::Click:
            // The click goes to the centre of the second row's rectangle on the viewport, where an
            // item view receives its mouse events.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(1, 0)).center());
            break;
        // Hiding the popup directly is what the list goes through when a click lands outside it.
        case Way::Outside: list->hide(); break;
        case Way::Code: c.SetDroppedDown(false); break;
        }
        EXPECT_FALSE(c.DroppedDown());
        EXPECT_EQ(Art(*Render(c), cell, legend), down) << int(way);
    }
}

TEST(FlatCombo, DisabledArrowIsGreyWithAWhiteCopyBelowRight)
{
    TFlatComboBox c(nullptr);
    MakeSelector(c);
    c.SetEnabled(false);
    const std::map<TColor, char> legend{{kArrowBack, '.'}, {RGB(128, 128, 128), 'g'}, {clWhite, 'w'}};
    // The white copy is the grey shape shifted one pixel down and right, minus the pixels the grey
    // covers: grey row 10 spans 182..186, shifted to row 11 as 183..187, and grey row 11 covers
    // 183..185, which leaves white at 186 and 187.
    const std::vector<std::string> expected = {
        "..........", "..ggggg...", "...gggww..", "....gww...", ".....w....", "..........",
    };
    EXPECT_EQ(Art(*Render(c), {180, 9, 190, 15}, legend), expected);
}

// Focused and closed, the current item stands in highlight colours from the
// text's left edge without a gap up to the end of the selection edge.
TEST(FlatCombo, FocusedClosedDropDownListShowsAContinuousHighlight)
{
    // Focus needs a shown window; the second combo is there only to take the focus away later.
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 60);
    auto* c = new TFlatComboBox(&form);  // owned by the form
    c->SetParent(&form);
    MakeSelector(*c);
    auto* other = new TFlatComboBox(&form);  // owned by the form
    other->SetParent(&form);
    other->SetTop(35);
    form.Show();
    QCoreApplication::processEvents();
    c->SetFocus();
    QCoreApplication::processEvents();
    if (!c->Focused())
        GTEST_SKIP() << "this platform does not give the focus";

    // The round trip through the pixel format makes the expected colour compare equal to colours
    // read back from the bitmap.
    const TColor hl = PixelToColor(ColorToPixel(clHighlight));
    auto focused = Render(*c);
    // Together with the column loop, these rows pin the highlight to the rectangle x 3..174, y
    // 3..19: column 175 and row 2 stay the field's white.
    for (int y = 3; y < 20; ++y) {
        EXPECT_EQ(At(*focused, 3, y), hl) << y;
        EXPECT_EQ(At(*focused, 174, y), hl) << y;  // end of the selection edge
        EXPECT_EQ(At(*focused, 160, y), hl) << y;  // the field under the text
        EXPECT_EQ(At(*focused, 175, y), clWhite) << y;
    }
    for (int x = 3; x < 175; ++x) {
        EXPECT_EQ(At(*focused, x, 3), hl) << x;  // the focus frame's top and bottom
        EXPECT_EQ(At(*focused, x, 19), hl) << x;
        EXPECT_EQ(At(*focused, x, 2), clWhite) << x;
    }
    // The text is drawn in the highlight-text colour, and nothing in the
    // window-text colour.
    int light = 0, dark = 0;
    // The count covers only the inside of the highlight frame; white pixels count as highlight
    // text, more than 20 of them means the caption was drawn, and zero black ones means no
    // window-text pixels.
    for (int y = 4; y < 19; ++y)
        for (int x = 4; x < 170; ++x) {
            const TColor px = At(*focused, x, y);
            light += px == clWhite;
            dark += px == clBlack;
        }
    EXPECT_GT(light, 20);
    EXPECT_EQ(dark, 0);

    // Dropped, or without the focus, the field takes Color again.
    c->SetDroppedDown(true);
    // While the list is dropped, the same point inside the highlight rectangle goes back to the
    // field colour.
    EXPECT_EQ(At(*Render(*c), 174, 10), clWhite);
    c->SetDroppedDown(false);
    other->SetFocus();
    QCoreApplication::processEvents();
    // If the platform did not move the focus to the other combo, the unfocused checks would prove
    // nothing, so the test stops here.
    ASSERT_FALSE(c->Focused());
    const auto unfocused = Render(*c);
    EXPECT_EQ(At(*unfocused, 3, 3), clWhite);
    EXPECT_EQ(At(*unfocused, 174, 10), clWhite);
    form.Hide();
}

TEST(FlatCombo, FontChangeResetsItemHeightAndKeepsItemsAndSelection)
{
    TFlatComboBox c(nullptr);
    MakeSelector(c);
    c.SetItemIndex(1);
    // The list is dropped before the font changes so that the test also sees the change close it.
    c.SetDroppedDown(true);
    EXPECT_EQ(c.ItemHeight(), 15);
    c.Font().SetHeight(-16);
    // The new font does not derive the item height: it falls back to 13, the same value a new
    // combo reports.
    EXPECT_EQ(c.ItemHeight(), 13);
    EXPECT_FALSE(c.DroppedDown());
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.ItemIndex(), 1);
    EXPECT_EQ(c.Text(), QStringLiteral("Упражнение \"интервалы\""));
}

TEST(FlatCombo, AdvancedColoursComeFromTheParentOnly)
{
    TFlatComboBox lone(nullptr);
    // With no parent there is nothing to derive from, so even with advanced colours on, the
    // defaults remain.
    lone.SetUseAdvColors(true);
    EXPECT_EQ(lone.ColorBorder(), kBorder);
    EXPECT_EQ(lone.ColorArrowBackground(), kArrowBack);

    TForm parent(nullptr);
    parent.SetColor(RGB(200, 180, 150));
    auto* c = new TFlatComboBox(&parent);  // owned by the parent
    c->SetParent(&parent);
    c->SetUseAdvColors(true);
    EXPECT_EQ(c->ColorBorder(), DeriveShade(RGB(200, 180, 150), kBorder, 50, TShadeDirection::Darken));
    EXPECT_EQ(c->ColorArrowBackground(), DeriveShade(RGB(200, 180, 150), kArrowBack, 10, TShadeDirection::Darken));
    // No further call follows the parent's colour change, so the derived border has to follow the
    // parent by itself.
    parent.SetColor(RGB(40, 90, 160));
    EXPECT_EQ(c->ColorBorder(), DeriveShade(RGB(40, 90, 160), kBorder, 50, TShadeDirection::Darken));
    // The expectation is still the 50-percent shade of the new parent colour.
    c->SetAdvColorBorder(0);  // percent 0 keeps the colour
    EXPECT_EQ(c->ColorBorder(), DeriveShade(RGB(40, 90, 160), kBorder, 50, TShadeDirection::Darken));
}

// Awkward contents never draw outside the control nor fault.
TEST(FlatCombo, AwkwardContentsStayInsideTheControl)
{
    // The rows cover an empty list with no selection, a selection on the last of 10000 items, and
    // a 5000-character caption in both the list and the editable style; Down, End, PageUp and Up
    // then move the selection before each picture.
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QString::number(i);
    const struct {
        const char* what;
        QStringList items;
        int index;
        TComboBoxStyle style;
    } rows[] = {
        {"no items", {}, -1, csDropDownList},
        {"10000 items", many, 9999, csDropDownList},
        {"a long item", {QString(5000, QChar(u'Ш'))}, 0, csDropDownList},
        {"a long item, editable", {QString(5000, QChar(u'Ш'))}, 0, csDropDown},
    };
    for (const auto& r : rows) {
        TFlatComboBox c(nullptr);
        MakeSelector(c);
        c.SetStyle(r.style);
        c.SetItems(r.items);
        c.SetItemIndex(r.index);
        for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Up})
            QTest::keyClick(&c, Qt::Key(key));
        const auto closed = Render(c);
        EXPECT_TRUE(OutsideUntouched(*closed)) << r.what;
        // (184,12) is the downward triangle's apex, which is also probed in the frame test.
        EXPECT_EQ(At(*closed, 184, 12), clBlack) << r.what;  // the arrow is still there
        c.SetDroppedDown(true);
        EXPECT_TRUE(OutsideUntouched(*Render(c))) << r.what;
        c.SetDroppedDown(false);
    }
}
