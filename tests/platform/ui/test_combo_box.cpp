// The framework combo box: which user actions raise OnChange and which do
// not, the dropped list's ways of closing, typing in csDropDown, and the
// classic look the application gives what Qt draws.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Forms.h"

#include "tests/support/ShownForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

// Types text as a keyboard would, one key per character (QTest's own typing
// sends Latin-1 only).
void TypeText(QWidget* w, const QString& text)
{
    // Each character becomes a press and a release sent straight to the widget with sendEvent, so
    // the widget has handled both before the next character. The key code is the upper-case code
    // point, which is how Qt numbers the Latin letter keys, and the event text carries the
    // character as typed.
    for (QChar ch : text) {
        const int key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Seven items, and only "Гамма" and "Гусь" share a first letter, so typing that letter twice steps
// from one to the other. Every other letter finds at most one item.
const QStringList kItems = {"Альфа", "Бета", "Вега", "Гамма", "Гусь", "Дельта", "Эхо"};

// Fixture that owns one parentless combo box and counts each OnChange it raises. The handler
// captures this, so the fixture is used only where it was built.
struct Combo {
    std::unique_ptr<TCustomComboBox> box = std::make_unique<TCustomComboBox>(nullptr);
    int changes = 0;

    explicit Combo(TComboBoxStyle style = csDropDownList, const QStringList& items = kItems)
    {
        box->SetStyle(style);
        box->SetItems(items);
        // Three rows to a page. In the key table, PageUp and PageDown move two rows and stop at
        // either end. For example, 5 goes to 3 and 1 goes to 3, but 1 with PageUp stops at 0 and 5
        // with PageDown stops at 6.
        box->SetDropDownCount(3);
        box->OnChange = [this](TComponent*) { ++changes; };
    }
    ~Combo()
    {
        // Close a list left dropped by a test before the unique_ptr destroys the box.
        if (box->DroppedDown())
            box->SetDroppedDown(false);
    }
    // Null when the list widget is not an item view; tests that need it assert on it.
    QAbstractItemView* List() const { return dynamic_cast<QAbstractItemView*>(box->ListWidget()); }
};

}  // namespace

TEST(ClassicLook, TheApplicationUsesTheClassicStyleAndSystemColours)
{
    // The style name is compared lower-cased, so only its spelling matters, not its case.
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    const QPalette p = QApplication::palette();
    EXPECT_EQ(p.color(QPalette::Highlight), QColor(10, 36, 106));
    EXPECT_EQ(p.color(QPalette::Window), QColor(212, 208, 200));
    EXPECT_EQ(p.color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(p.color(QPalette::Shadow), QColor(64, 64, 64));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
}

// Every key that moves the selection of a closed list raises OnChange once;
// a key that leaves it where it is raises nothing.
TEST(ComboKeys, MovingTheSelectionOfAClosedListRaisesOnChange)
{
    // Each row gives a start index, a key (or 0 when a letter is typed), a letter (or 0), and the
    // expected index. A start of -1 means no selection, which Down and Up leave as it is. Right
    // and Left act as Down and Up. Letters ignore case and cycle among items with that first
    // letter. From 3, "Г" goes to 4, and from 4, "г" wraps back to 3. A letter with no item ("я"),
    // or one whose only item is already selected ("э" at 6), leaves the selection alone.
    const struct {
        int start;
        int key;
        char16_t letter;
        int expected;
    } rows[] = {
        {0, Qt::Key_Down, 0, 1},
        {2, Qt::Key_Up, 0, 1},
        {0, Qt::Key_Up, 0, 0},
        {6, Qt::Key_Down, 0, 6},
        {-1, Qt::Key_Down, 0, 0},
        {-1, Qt::Key_Up, 0, 0},
        {4, Qt::Key_Home, 0, 0},
        {0, Qt::Key_Home, 0, 0},
        {1, Qt::Key_End, 0, 6},
        {6, Qt::Key_End, 0, 6},
        {5, Qt::Key_PageUp, 0, 3},
        {1, Qt::Key_PageUp, 0, 0},
        {1, Qt::Key_PageDown, 0, 3},
        {5, Qt::Key_PageDown, 0, 6},
        {3, Qt::Key_Right, 0, 4},
        {3, Qt::Key_Left, 0, 2},
        {0, 0, u'г', 3},
        {3, 0, u'Г', 4},
        {4, 0, u'г', 3},
        {0, 0, u'я', 0},
        {6, 0, u'э', 6},
    };
    for (const auto& r : rows) {
        // A fresh combo per row, so the change count starts at zero and the list is closed.
        Combo c;
        c.box->SetItemIndex(r.start);
        if (r.letter)
            TypeText(c.box.get(), QString(QChar(r.letter)));
        else
            QTest::keyClick(c.box.get(), Qt::Key(r.key));
        // A row expects exactly one OnChange when its expected index differs from its start, and
        // none otherwise.
        const bool moved = r.expected != r.start;
        EXPECT_EQ(c.box->ItemIndex(), r.expected) << r.start << " key " << r.key << " " << int(r.letter);
        EXPECT_EQ(c.changes, moved ? 1 : 0) << r.start << " key " << r.key << " " << int(r.letter);
        // The text always follows the selection: the item's text, or empty for -1.
        EXPECT_EQ(c.box->Text(), r.expected >= 0 ? kItems[r.expected] : QString());
    }
}

TEST(ComboKeys, AssigningInCodeNeverRaisesOnChange)
{
    // SetItemIndex, SetText and SetItems are all code assignments, so the final change count must
    // still be zero.
    Combo c;
    c.box->SetItemIndex(2);
    // The text matches an item regardless of case. It selects index 3, and Text then reads back
    // the item's own spelling, not the assigned one.
    c.box->SetText(QStringLiteral("гамма"));
    EXPECT_EQ(c.box->ItemIndex(), 3);
    EXPECT_EQ(c.box->Text(), QStringLiteral("Гамма"));
    c.box->SetText(QStringLiteral("нет такого"));  // not an item: nothing changes
    EXPECT_EQ(c.box->ItemIndex(), 3);
    EXPECT_EQ(c.box->Text(), QStringLiteral("Гамма"));
    // An out-of-range index does not clamp: it clears the selection and the text.
    c.box->SetItemIndex(99);
    EXPECT_EQ(c.box->ItemIndex(), -1);
    EXPECT_EQ(c.box->Text(), QString());
    c.box->SetItems({"x", "y"});
    EXPECT_EQ(c.changes, 0);
}

TEST(ComboKeys, AComboWithoutItemsIgnoresEveryKeyAndDropsAnEmptyList)
{
    // No items, so every navigation key and letter has nothing to move to and the index stays -1.
    Combo c(csDropDownList, {});
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(c.box.get(), Qt::Key(key));
    TypeText(c.box.get(), QStringLiteral("а"));
    EXPECT_EQ(c.box->ItemIndex(), -1);
    // F4 still drops the list even with no rows in it.
    QTest::keyClick(c.box.get(), Qt::Key_F4);
    ASSERT_TRUE(c.box->DroppedDown());
    QTest::keyClick(c.List(), Qt::Key_Down);
    // Down then Return in the empty list closes it with nothing chosen, so there is still no
    // selection and no change.
    QTest::keyClick(c.List(), Qt::Key_Return);
    EXPECT_FALSE(c.box->DroppedDown());
    EXPECT_EQ(c.box->ItemIndex(), -1);
    EXPECT_EQ(c.changes, 0);
}

// The ways a dropped list goes away: chosen ones raise OnChange when the
// choice differs, cancelled ones never.
TEST(ComboList, ChoosingAndCancellingTheDroppedList)
{
    enum class Way { Return, Escape, ClickRow, ClickSameRow, F4, AltUp, Outside };
    const struct {
        Way way;
        int expected;
        int changes;
    } rows[] = {
        {Way::Return, 2, 1}, {Way::Escape, 1, 0}, {Way::ClickRow, 3, 1}, {Way::ClickSameRow, 1, 0},
        {Way::F4, 2, 1},     {Way::AltUp, 2, 1},  {Way::Outside, 1, 0},
    };
    // Each row starts at index 1 and drops the list with Alt+Down. Return, F4 and Alt+Up after
    // Down all accept row 2. Escape and hiding the list discard the move and keep 1. A click on
    // row 3 picks it, and a click on row 1 closes the list without a change.
    for (const auto& r : rows) {
        Combo c;
        c.box->SetItemIndex(1);
        int dropped = 0, closed = 0;
        c.box->OnDropDown = [&](TComponent*) { ++dropped; };
        c.box->OnCloseUp = [&](TComponent*) { ++closed; };
        QTest::keyClick(c.box.get(), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(c.box->DroppedDown());
        QAbstractItemView* list = c.List();
        ASSERT_TRUE(list && list->isVisible());
        // The list opens with the current selection as its current row.
        EXPECT_EQ(list->currentIndex().row(), 1);
        switch (r.way) {
        case Way::Return:
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            break;
        case Way::Escape:
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Escape);
            break;
        case Way::ClickRow:
        case Way::ClickSameRow: {
            // Row 3 is reached by a click. The assertion below fails if that row is not scrolled
            // into view in the three-row list.
            const int row = r.way == Way::ClickRow ? 3 : 1;
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            ASSERT_TRUE(rect.isValid()) << "row " << row << " in view";
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            break;
        }
        case Way::F4:
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_F4);
            break;
        case Way::AltUp:
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
            break;
        case Way::Outside:
            QTest::keyClick(list, Qt::Key_Down);
            // Hiding the list without a key or a click on it counts as a cancel, so the row
            // reached by Down is dropped.
            list->hide();
            break;
        }
        EXPECT_FALSE(c.box->DroppedDown()) << int(r.way);
        EXPECT_FALSE(list->isVisible()) << int(r.way);
        EXPECT_EQ(c.box->ItemIndex(), r.expected) << int(r.way);
        EXPECT_EQ(c.changes, r.changes) << int(r.way);
        // Whatever way the list closes, each drop raises OnDropDown once and OnCloseUp once.
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(closed, 1);
    }
}

// The dropped list borrows the keyboard focus as a popup: the combo stays
// entered meanwhile, with no exit when it drops and no entry when it closes.
TEST(ComboList, TheDroppedListLeavesTheComboEntered)
{
    // Both styles are checked: csDropDown has an inner edit, which may be the widget that holds
    // the focus.
    for (const TComboBoxStyle style : {csDropDownList, csDropDown}) {
        SCOPED_TRACE(int(style));
        ShownForm f{300, 100};
        auto* box = f.Add<TCustomComboBox>(10, 10, 120, 21);
        box->SetStyle(style);
        box->SetItems(kItems);
        f.Show();
        box->SetFocus();
        ASSERT_TRUE(box->Focused());
        int enters = 0, exits = 0;
        box->OnEnter = [&](TComponent*) { ++enters; };
        box->OnExit = [&](TComponent*) { ++exits; };
        // The key goes to whichever widget Qt reports as focused, which is the box or its inner
        // edit depending on the style.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(box->DroppedDown());
        // What the window system says of the list coming up arrives while
        // it is up.
        QCoreApplication::processEvents();
        QTest::keyClick(box->ListWidget(), Qt::Key_Escape);
        EXPECT_FALSE(box->DroppedDown());
        // After Escape, the combo still has the focus, counts as entered, and raised neither
        // OnEnter nor OnExit for the popup.
        EXPECT_TRUE(box->Focused());
        EXPECT_TRUE(box->Entered());
        EXPECT_EQ(enters, 0);
        EXPECT_EQ(exits, 0);
    }
}

TEST(ComboList, ShowsAtMostDropDownCountRowsBelowTheCombo)
{
    QStringList many;
    // The number is padded to five digits with zeros, so the items sort and compare in their
    // numeric order.
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("Пункт %1").arg(i, 5, 10, QLatin1Char('0'));
    Combo c(csDropDownList, many);
    c.box->SetBounds(0, 0, 120, 21);
    c.box->SetDropDownCount(8);
    // End on the closed list jumps to the last item, 9999, and raises the first OnChange.
    QTest::keyClick(c.box.get(), Qt::Key_End);
    EXPECT_EQ(c.box->ItemIndex(), 9999);
    c.box->SetDroppedDown(true);
    QAbstractItemView* list = c.List();
    ASSERT_TRUE(list);
    // The popup is exactly eight rows plus its frame on the top and the bottom, whatever the item
    // count, and it is as wide as the box (120).
    EXPECT_EQ(list->height(), 8 * c.box->ListRowHeight() + 2 * list->frameWidth());
    EXPECT_EQ(list->width(), 120);
    EXPECT_EQ(list->currentIndex().row(), 9999);
    // Home then PageDown lands a page down from the top. The exact row depends on the page size,
    // so the test only bounds the result strictly between the ends.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_PageDown);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_GT(c.box->ItemIndex(), 0);
    EXPECT_LT(c.box->ItemIndex(), 9999);
    // Two changes: one from End on the closed list and one from the row chosen with Return.
    EXPECT_EQ(c.changes, 2);
}

TEST(ComboList, OwnerDrawStylesTakeTheirRowHeightFromItemHeight)
{
    Combo c(csOwnerDrawFixed);
    // In the owner-draw style, the list's row height is exactly ItemHeight.
    c.box->SetItemHeight(21);
    EXPECT_EQ(c.box->ListRowHeight(), 21);
    c.box->SetStyle(csDropDownList);
    // After switching back to a list style, the row height no longer comes from ItemHeight, but it
    // is never zero.
    EXPECT_NE(c.box->ListRowHeight(), 0);
    EXPECT_TRUE(c.box->IsListStyle());
}

TEST(ComboEdit, TypingInTheDropDownStyleChangesTheTextAndRaisesOnChange)
{
    Combo c(csDropDown);
    auto* edit = dynamic_cast<QLineEdit*>(c.box->EditWidget());
    ASSERT_TRUE(edit);
    // Each typed character raises its own OnChange: three here and a fourth below. "Бет" is only a
    // prefix, so nothing is selected; the edit does not complete it.
    TypeText(edit, QStringLiteral("Бет"));
    EXPECT_EQ(c.box->Text(), QStringLiteral("Бет"));
    EXPECT_EQ(c.box->ItemIndex(), -1);
    TypeText(edit, QStringLiteral("а"));
    // "Бета" now equals item 1 in full, so the selection follows the typed text.
    EXPECT_EQ(c.box->ItemIndex(), 1);
    EXPECT_EQ(c.changes, 4);
    // The arrows still move the selection and put its text into the edit.
    QTest::keyClick(edit, Qt::Key_Down);
    // Down from item 1 goes to 2 and raises the fifth change.
    EXPECT_EQ(c.box->ItemIndex(), 2);
    EXPECT_EQ(edit->text(), kItems[2]);
    EXPECT_EQ(c.changes, 5);
    // Code changes the edit without an event.
    c.box->SetItemIndex(0);
    EXPECT_EQ(edit->text(), kItems[0]);
    c.box->SetText(QStringLiteral("свободный текст"));
    EXPECT_EQ(edit->text(), QStringLiteral("свободный текст"));
    // Free text that is no item clears the selection, while the edit keeps the text.
    EXPECT_EQ(c.box->ItemIndex(), -1);
    EXPECT_EQ(c.changes, 5);
    // A choose-only style drops the edit and shows an item again.
    c.box->SetStyle(csDropDownList);
    // The choose-only style has no edit widget at all.
    EXPECT_EQ(c.box->EditWidget(), nullptr);
}

TEST(ComboItems, SortedItemsKeepTheSelectedText)
{
    Combo c(csDropDownList, {"в", "а", "б"});
    c.box->SetItemIndex(0);
    // Sorting keeps the selected text, not the index. "в" was at 0 and is at 2 after the sort.
    c.box->SetSorted(true);
    EXPECT_EQ(c.box->Items(), (QStringList{"а", "б", "в"}));
    EXPECT_EQ(c.box->ItemIndex(), 2);
    // AddItem returns the sorted position: "аа" goes between "а" and "б" at 1, which pushes the
    // selected "в" to 3.
    EXPECT_EQ(c.box->AddItem(QStringLiteral("аа")), 1);
    EXPECT_EQ(c.box->ItemIndex(), 3);
    EXPECT_EQ(c.box->Text(), QStringLiteral("в"));
    c.box->ClearItems();
    // Clearing the items leaves no selection, and, like every code change here, raises no
    // OnChange.
    EXPECT_EQ(c.box->ItemIndex(), -1);
    EXPECT_EQ(c.changes, 0);
}

TEST(ComboItems, DeletedByItsOwnChangeHandlerWhileTheListChooses)
{
    // A raw pointer with no owner, because the box must be freed only by its own OnChange.
    auto* box = new TCustomComboBox(nullptr);  // deleted by its own handler
    box->SetStyle(csDropDownList);
    box->SetItems(kItems);
    // The handler deletes the box while the list is still choosing, so the box must not touch
    // itself after it calls OnChange.
    box->OnChange = [box](TComponent*) { delete box; };
    box->SetDroppedDown(true);
    QWidget* list = box->ListWidget();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Runs any pending deleteLater deletions now, so anything the box queued for deletion is
    // destroyed inside this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SUCCEED();
}
