/*
 * Keeps a list of strings and one current index, paints the closed field itself, and uses two Qt
 * helper widgets: a popup list created on the first drop and reused after that, and an inner line
 * edit that exists only in the editable styles. User input in those widgets comes back into
 * private combo methods (CloseList, ListHidden, EditTextEdited, EditFocus, KeyDown) through
 * GuardedCall. The caption and itemIndex_ are kept in step. StoreIndex writes the caption with
 * syncingText_ raised, so TextChanged skips its own lookup. Any other text change looks the text
 * up among the items. Both widgets count their running handlers, so the destructor can put off
 * deleting them.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Width of the classic look's arrow button: the width of a vertical scroll
// bar, as the list's own scroll bar has it.
constexpr int kClassicButtonWidth = 16;

// Goes through ColorToRGB and takes its three channels, so the QColor is always fully opaque.
QColor QtColor(TColor c)
{
    const std::uint32_t rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Linear and case-insensitive, and the first match wins: with items {"Apple", "apple"} and text
// "APPLE" the result is 0. An empty list or no match gives -1.
int FindExact(const QStringList& items, const QString& text)
{
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Items that differ only in case compare equal. std::stable_sort therefore keeps their order, and
// upper_bound places a new one after them.
bool SortsBefore(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Rows of the dropped list all take the combo's row height.
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the base width and forces every row to the combo's row height. The popup sets uniform
    // item sizes, so this one height governs all rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(rowHeight);
        return s;
    }
    // ShowList overwrites this with ListRowHeight() each time the list drops.
    int rowHeight = 16;
};

// Counts the popup's and the edit's event handlers on the stack, so a combo
// deleted by a handler they ran leaves the widget to the event loop.
struct DispatchCount {
    // RAII, so the count falls again even when a handler throws. DisposeWidget defers deletion
    // while the count is above zero, so the referenced counter still exists when this destructor
    // runs.
    explicit DispatchCount(int& n) : n_(n) { ++n_; }
    ~DispatchCount() { --n_; }
    DispatchCount(const DispatchCount&) = delete;
    DispatchCount& operator=(const DispatchCount&) = delete;
    int& n_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The dropped list: a popup window under the combo. A click on a row or
// Return chooses; Escape or a click elsewhere cancels.

class TComboListPopup : public QListView {
public:
    // As a Qt::Popup the list closes itself on a click outside. That hide reaches hideEvent and
    // then the combo's ListHidden.
    explicit TComboListPopup(TCustomComboBox* owner) : combo(owner)
    {
        setWindowFlags(Qt::Popup);
        // The click that closes the list by landing elsewhere does nothing
        // else, so a click on the combo itself does not drop it again.
        setAttribute(Qt::WA_NoMouseReplay);
        setModel(new QStringListModel(this));                // owned by the view
        setItemDelegate(delegate = new TRowDelegate(this));  // owned by the view
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

    // Relies on the constructor having installed a QStringListModel.
    QStringListModel* Model() const { return static_cast<QStringListModel*>(model()); }

    TCustomComboBox* combo;  // null once the combo is being destroyed
    TRowDelegate* delegate;
    // The number of this widget's handlers now on the stack; DisposeWidget reads it.
    int dispatching = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        DispatchCount count(dispatching);
        const int key = e->key();
        const bool alt = e->modifiers() & Qt::AltModifier;
        // Return, Enter, F4, Tab and Alt+Up/Down all choose the highlighted row. With no
        // highlighted row, row is -1 and UserSelect ignores it, so the list just closes with the
        // selection unchanged.
        if (combo && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || key == Qt::Key_Tab ||
                      (alt && (key == Qt::Key_Up || key == Qt::Key_Down)))) {
            e->accept();
            const int row = currentIndex().isValid() ? currentIndex().row() : -1;
            // Exceptions from OnCloseUp or OnChange go to the reporter instead of unwinding
            // through Qt's event dispatch.
            GuardedCall([&] { combo->CloseList(TCloseUpReason::Chosen, row); });
            return;
        }
        if (combo && key == Qt::Key_Escape) {
            e->accept();
            GuardedCall([&] { combo->CloseList(TCloseUpReason::Cancelled, -1); });
            return;
        }
        // Other keys, such as the arrows, move the highlighted row through QListView.
        QListView::keyPressEvent(e);
    }

    // The row under the pointer is the highlighted one, as the user points.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The highlight follows the pointer without a press. The base handler only sees moves with
        // a button held, so its press-and-drag behaviour is kept.
        const QModelIndex index = indexAt(e->position().toPoint());
        if (index.isValid() && index != currentIndex())
            setCurrentIndex(index);
        if (e->buttons() != Qt::NoButton)
            QListView::mouseMoveEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        DispatchCount count(dispatching);
        const QPoint p = e->position().toPoint();
        const QModelIndex index = indexAt(p);
        // Only a left release over a valid row inside the viewport chooses. A release on the frame
        // or the scroll bar goes to QListView.
        if (combo && e->button() == Qt::LeftButton && index.isValid() && viewport()->rect().contains(p)) {
            e->accept();
            GuardedCall([&] { combo->CloseList(TCloseUpReason::Chosen, index.row()); });
            return;
        }
        QListView::mouseReleaseEvent(e);
    }

    // Runs for every hide, including Qt closing the popup after an outside click. When CloseList
    // itself hid the list, droppedDown_ is already false and ListHidden returns at once.
    void hideEvent(QHideEvent* e) override
    {
        DispatchCount count(dispatching);
        QListView::hideEvent(e);
        if (combo)
            GuardedCall([&] { combo->ListHidden(); });
    }
};

// ---------------------------------------------------------------------------
// The inner edit of csDropDown: the user types the text here; the combo keeps
// the keys that move the selection or drop the list.

class TComboEdit : public QLineEdit {
public:
    // Frameless because the combo paints the sunken frame around it. QLineEdit::textEdited fires
    // only for user edits, not for setText, so UpdateEdit copying the text in does not loop back
    // into EditTextEdited.
    explicit TComboEdit(TCustomComboBox* owner) : QLineEdit(owner), combo(owner)
    {
        setFrame(false);
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            DispatchCount count(dispatching);
            if (combo)
                GuardedCall([&] { combo->EditTextEdited(text); });
        });
    }

    TCustomComboBox* combo;
    int dispatching = 0;

protected:
    // The combo sees the key first (OnKeyDown and navigation). If it sets the key to 0, the line
    // edit never gets it. In csDropDown, Down moves the selection and is consumed.
    // NavigationTarget returns -2 for Home there, so Home reaches the edit and moves the caret.
    // The alive and combo checks cover a handler that destroyed either object.
    void keyPressEvent(QKeyEvent* e) override
    {
        DispatchCount count(dispatching);
        if (combo) {
            TKeyCode key = e->key();
            QPointer<QWidget> alive(this);
            GuardedCall([&] { combo->KeyDown(key, TControl::ShiftFromQt(e->modifiers(), Qt::NoButton)); });
            if (!alive || !combo)
                return;
            if (key == 0) {
                e->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(e);
    }

    // The base handler runs first, so the edit holds the focus before the combo's enter logic
    // checks hasFocus().
    void focusInEvent(QFocusEvent* e) override
    {
        DispatchCount count(dispatching);
        QLineEdit::focusInEvent(e);
        if (combo)
            combo->EditFocus(true, e);
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        DispatchCount count(dispatching);
        QLineEdit::focusOutEvent(e);
        if (combo)
            combo->EditFocus(false, e);
    }
};

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner)
{
    // The text is the combo's value, never its name.
    SetControlStyle(TControlStyle(ControlStyle() & ~csSetCaption) | csOpaque);
    SetColor(clWindow);
    SetTabStop(true);
    SetFocusOnClick(true);
    SetBounds(0, 0, 145, 21);
    ApplyStyle();
}

namespace {

// Widgets that may be inside one of their own handlers go to the event loop;
// the others go at once.
template <class W>
void DisposeWidget(std::unique_ptr<W>& w)
{
    // The back pointer is cleared first, so handlers still running see null and stop calling into
    // the combo.
    if (!w)
        return;
    w->combo = nullptr;
    w->hide();
    if (w->dispatching > 0) {
        // Not with the combo's widget: the event loop deletes it once its
        // handler has returned.
        w->setParent(nullptr);
        // Detached first, so the combo's QWidget destructor does not delete it as a child while
        // deleteLater is pending.
        w.release()->deleteLater();
    } else
        w.reset();
}

}  // namespace

// The focus proxy is cleared before the edit goes, so the combo no longer forwards focus to a
// widget being deleted.
TCustomComboBox::~TCustomComboBox()
{
    BeginDestroy();
    setFocusProxy(nullptr);
    DisposeWidget(list_);
    DisposeWidget(edit_);
}

QWidget* TCustomComboBox::ListWidget() const { return list_.get(); }

QWidget* TCustomComboBox::EditWidget() const { return edit_.get(); }

// --- Items and selection

void TCustomComboBox::SetItems(const QStringList& v)
{
    // In the choose-only styles the text is always cleared. In csDropDown, typed text with no
    // selection stays in the field and only a repaint follows. StoreIndex does not raise OnChange.
    if (v == items_)
        return;
    items_ = v;
    if (sorted_)
        SortItems();
    if (IsListStyle() || itemIndex_ >= 0)
        StoreIndex(-1);
    else
        Invalidate();
}

int TCustomComboBox::AddItem(const QString& item)
{
    // upper_bound puts the item after any equal ones. Example: items {"a", "c"} with "c" selected
    // (index 1); adding "b" inserts at 1 and moves itemIndex_ to 2, so it still names "c" and the
    // text is untouched.
    int at = int(items_.size());
    if (sorted_)
        at = int(std::upper_bound(items_.begin(), items_.end(), item, SortsBefore) - items_.begin());
    items_.insert(at, item);
    if (itemIndex_ >= at)
        ++itemIndex_;
    Invalidate();
    return at;
}

void TCustomComboBox::ClearItems()
{
    // A non-empty list clears the text in every style, typed text in csDropDown included.
    if (items_.isEmpty())
        return;
    items_.clear();
    StoreIndex(-1);
}

void TCustomComboBox::SetItemIndex(int v)
{
    // Also re-stores when the index is unchanged but the text differs. For example, index -1 with
    // typed "xyz" and SetItemIndex(-1) clears the field. No OnChange is raised.
    if (v < -1 || v >= Count())
        v = -1;
    if (v == itemIndex_ && (v < 0 ? Text().isEmpty() : Text() == items_[v]))
        return;
    StoreIndex(v);
}

void TCustomComboBox::StoreIndex(int v)
{
    itemIndex_ = v;
    syncingText_ = true;
    // Lowers the flag even when SetCaption throws, so later text changes are looked up again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{syncingText_};
    SetCaption(v >= 0 ? items_[v] : QString());
    UpdateEdit();
    Invalidate();
}

void TCustomComboBox::TextChanged()
{
    // Reached when code sets Text. In the choose-only styles an unknown text restores the old
    // item: with items {"Red", "Green"} and Green current, "blue" puts "Green" back, and "red"
    // selects 0 and shows "Red". In csDropDown the typed text stays and the index becomes the
    // match or -1.
    if (!syncingText_) {
        const int found = FindExact(items_, Text());
        if (IsListStyle()) {
            // Only an item's text can stand in the field.
            StoreIndex(found >= 0 ? found : itemIndex_);
            return;
        }
        itemIndex_ = found;
        UpdateEdit();
    }
    TWinControl::TextChanged();
}

void TCustomComboBox::SetSorted(bool v)
{
    // Turning sorting off keeps the present order.
    if (v == sorted_)
        return;
    sorted_ = v;
    if (sorted_)
        SortItems();
}

void TCustomComboBox::SortItems()
{
    // The selection is found again afterwards by exact, case-sensitive text, which gives the first
    // item with that text.
    const QString current = itemIndex_ >= 0 ? items_[itemIndex_] : QString();
    const int before = itemIndex_;
    std::stable_sort(items_.begin(), items_.end(), SortsBefore);
    if (before >= 0)
        itemIndex_ = int(std::find(items_.begin(), items_.end(), current) - items_.begin());
    Invalidate();
}

void TCustomComboBox::SetDropDownCount(int v)
{
    // At least one row. It takes effect on the next drop, so nothing is repainted.
    v = std::max(v, 1);
    if (v == dropDownCount_)
        return;
    dropDownCount_ = v;
}

void TCustomComboBox::SetItemHeight(int v)
{
    v = std::max(v, 1);
    if (v == itemHeight_)
        return;
    itemHeight_ = v;
    Invalidate();
}

void TCustomComboBox::SetMaxLength(int v)
{
    // 0 means no limit; the edit then gets 32767.
    v = std::max(v, 0);
    if (v == maxLength_)
        return;
    maxLength_ = v;
    if (edit_)
        edit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomComboBox::SetStyle(TComboBoxStyle v)
{
    if (v == style_)
        return;
    // The list closes first as cancelled. Switching to a choose-only style makes the text match
    // the current item, which drops any typed text or clears the field when the index is -1.
    SetDroppedDown(false);
    style_ = v;
    ApplyStyle();
    if (IsListStyle())
        StoreIndex(itemIndex_);
    Invalidate();
}

void TCustomComboBox::ApplyStyle()
{
    // The focus proxy is removed before the edit is disposed of. In the editable styles the edit
    // is created only once, and the proxy makes focusing the combo focus the edit.
    if (IsListStyle()) {
        setFocusProxy(nullptr);
        DisposeWidget(edit_);
        return;
    }
    if (edit_)
        return;
    edit_ = std::make_unique<TComboEdit>(this);
    edit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    setFocusProxy(edit_.get());
    UpdateEdit();
    edit_->show();
}

void TCustomComboBox::UpdateEdit()
{
    if (!edit_)
        return;
    const TRect r = EditRect();
    // A very narrow combo gives a negative width, which is clamped to 0. For the default 145x21
    // the edit is 123x15 at (3, 3).
    edit_->setGeometry(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    edit_->setFont(Font().QtFont());
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, QtColor(Color()));
    p.setColor(QPalette::Text, QtColor(Font().Color()));
    edit_->setPalette(p);
    // Only copied when different, because setText resets the edit's caret, selection and undo
    // history.
    if (edit_->text() != Text())
        edit_->setText(Text());
}

void TCustomComboBox::EditTextEdited(const QString& text)
{
    {
        // The flag only covers SetCaption, so handlers that OnChange runs and that set Text get
        // the normal lookup.
        syncingText_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{syncingText_};
        SetCaption(text);
    }
    itemIndex_ = FindExact(items_, text);
    // Raised for every user edit, even when the index stays the same.
    Change();
}

void TCustomComboBox::EditFocus(bool in, QFocusEvent* e)
{
    // The edit holds the focus for the combo: the form and the handlers see
    // the combo gain and lose it. The dropped list borrowing it is a popup:
    // the combo stays entered meanwhile.
    if (in)
        TWinControl::focusInEvent(e);
    else
        TWinControl::focusOutEvent(e);
}

// The 3-pixel inset is the two 1-pixel rings that Paint draws plus one pixel, which matches the
// choose-only field. The right edge stops before the arrow button.
TRect TCustomComboBox::EditRect() const { return {3, 3, Width() - 3 - kClassicButtonWidth, Height() - 3}; }

// --- User selection and keys

void TCustomComboBox::UserSelect(int index)
{
    // Re-choosing the current item does nothing unless the text differs. In csDropDown, after
    // typing over it, choosing it again restores the text and raises OnChange. The edit's text is
    // selected so that the next typing replaces it.
    if (index < 0 || index >= Count() || (index == itemIndex_ && Text() == items_[index]))
        return;
    StoreIndex(index);
    if (edit_)
        edit_->selectAll();
    Change();
}

int TCustomComboBox::NavigationTarget(TKeyCode key) const
{
    // -2 means the key is not a navigation key; -1 means the list is empty. Left, Right, Home and
    // End navigate only in the choose-only styles, because the edit uses them for the caret. With
    // DropDownCount 8 a page is 7: from -1, Up or Down gives 0 and PageDown gives 7. Results are
    // clamped to the last item.
    const int n = Count();
    const int cur = itemIndex_;
    const int page = std::max(dropDownCount_ - 1, 1);
    const bool list = IsListStyle();
    int target;
    switch (key) {
    case Qt::Key_Left:
        if (!list)
            return -2;
        [[fallthrough]];
    case Qt::Key_Up: target = cur < 0 ? 0 : cur - 1; break;
    case Qt::Key_Right:
        if (!list)
            return -2;
        [[fallthrough]];
    case Qt::Key_Down: target = cur + 1; break;
    case Qt::Key_Home:
        if (!list)
            return -2;
        target = 0;
        break;
    case Qt::Key_End:
        if (!list)
            return -2;
        target = n - 1;
        break;
    case Qt::Key_PageUp: target = cur < 0 ? 0 : cur - page; break;
    case Qt::Key_PageDown: target = std::max(cur, 0) + page; break;
    default: return -2;
    }
    // UserSelect ignores -1, but the caller still counts the key as used.
    if (n == 0)
        return -1;
    return std::clamp(target, 0, n - 1);
}

bool TCustomComboBox::HandleComboKey(TKeyCode key, TShiftState shift)
{
    const bool alt = shift & ssAlt;
    // F4 or Alt+Up/Down toggles the list. Any other Alt or Ctrl combination is left to the caller.
    if ((key == Qt::Key_F4 && !alt) || (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        SetDroppedDown(!droppedDown_);
        return true;
    }
    if (shift & (ssAlt | ssCtrl))
        return false;
    const int target = NavigationTarget(key);
    if (target == -2)
        return false;
    UserSelect(target);
    return true;
}

void TCustomComboBox::KeyDown(TKeyCode& key, TShiftState shift)
{
    // The base handler raises OnKeyDown first. It may consume the key or destroy the combo.
    // Setting key to 0 tells TComboEdit not to pass the key on.
    QPointer<QWidget> alive(this);
    TWinControl::KeyDown(key, shift);
    if (!alive || key == 0 || !Enabled())
        return;
    if (HandleComboKey(key, shift))
        key = 0;
}

// Starts after the current item and wraps around, so with index -1 the search starts at 0 and an
// empty list gives -1. With {"Ant", "Bee", "Bat"} and Bee current, 'b' gives Bat, and 'b' again
// gives Bee.
int TCustomComboBox::FindPrefix(QChar ch) const
{
    const int n = Count();
    for (int i = 1; i <= n; ++i) {
        const int j = (itemIndex_ + i) % n;
        if (j >= 0 && items_[j].startsWith(ch, Qt::CaseInsensitive))
            return j;
    }
    return -1;
}

void TCustomComboBox::KeyPress(QChar& key)
{
    QPointer<QWidget> alive(this);
    TWinControl::KeyPress(key);
    // Only the choose-only styles search by letter; OnKeyPress may null the character first.
    if (!alive || key.isNull() || !IsListStyle() || !key.isPrint() || !Enabled())
        return;
    // Each press of a letter goes on to the next item starting with it.
    const int found = FindPrefix(key);
    if (found >= 0)
        UserSelect(found);
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    QPointer<QWidget> alive(this);
    // In the editable styles only the arrow area counts: for a 145-wide combo that is x >= 126.
    // The combo takes the focus before the list drops.
    if (button == mbLeft && Enabled() && (IsListStyle() || x >= EditRect().Right)) {
        if (CanFocus() && !Focused())
            SetFocus();
        SetDroppedDown(!droppedDown_);
    }
    if (alive)
        TWinControl::MouseDown(button, shift, x, y);
}

// --- The dropped list

void TCustomComboBox::SetDroppedDown(bool v)
{
    // Closing from here always counts as cancelled.
    if (v == droppedDown_)
        return;
    if (v)
        ShowList();
    else
        CloseList(TCloseUpReason::Cancelled, -1);
}

int TCustomComboBox::ListRowHeight() const
{
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable)
        return itemHeight_;
    // Font height, at least 1 pixel, for every style except the owner-draw ones.
    return std::max(QFontMetrics(Font().QtFont()).height(), 1);
}

void TCustomComboBox::ShowList()
{
    QPointer<QWidget> alive(this);
    DropDown();
    // OnDropDown may destroy the combo or already have dropped it.
    if (!alive || droppedDown_)
        return;
    if (!list_)
        list_ = std::make_unique<TComboListPopup>(this);
    TComboListPopup& list = *list_;
    // Refilled on every drop, so items changed while the list was closed appear.
    list.Model()->setStringList(items_);
    list.setFont(Font().QtFont());
    QPalette p = list.palette();
    p.setColor(QPalette::Base, QtColor(Color()));
    p.setColor(QPalette::Text, QtColor(Font().Color()));
    p.setColor(QPalette::WindowText, QtColor(clBlack));
    p.setColor(QPalette::Highlight, QtColor(clHighlight));
    p.setColor(QPalette::HighlightedText, QtColor(clHighlightText));
    list.setPalette(p);
    const int row = ListRowHeight();
    list.delegate->rowHeight = row;

    // For example, 3 items with DropDownCount 8, a row of 16 and a 1-pixel frame give 3*16 + 2 =
    // 50. An empty list still gets one blank row.
    const int rows = std::clamp(Count(), 1, dropDownCount_);
    const int h = rows * row + 2 * list.frameWidth();
    QPoint at = mapToGlobal(QPoint(0, Height()));
    if (const QScreen* s = screen()) {
        // Below the combo when it fits there, else above when that fits.
        const QRect area = s->availableGeometry();
        const int above = mapToGlobal(QPoint(0, 0)).y() - h;
        // QRect::bottom() is inclusive, hence the +1. When the list fits neither below nor above,
        // it stays below.
        if (at.y() + h > area.bottom() + 1 && above >= area.top())
            at.setY(above);
    }
    list.setGeometry(at.x(), at.y(), std::max(Width(), 1), h);
    if (itemIndex_ >= 0) {
        const QModelIndex current = list.Model()->index(itemIndex_);
        list.setCurrentIndex(current);
        list.scrollTo(current, QAbstractItemView::PositionAtTop);
    } else {
        list.setCurrentIndex(QModelIndex());
        list.scrollToTop();
    }
    // Set before show(). The popup takes focus while the flag is true, so the field paints without
    // the focus highlight.
    droppedDown_ = true;
    Invalidate();
    // Shown as a popup, the list takes the keys until it closes.
    list.show();
}

void TCustomComboBox::CloseList(TCloseUpReason reason, int chosen)
{
    if (!droppedDown_)
        return;
    // Cleared before hide(). The resulting hideEvent then finds the list closed, so OnCloseUp
    // fires only once. OnCloseUp runs before the chosen item's OnChange.
    droppedDown_ = false;
    if (list_ && list_->isVisible())
        list_->hide();
    Invalidate();
    QPointer<QWidget> alive(this);
    CloseUp(reason);
    if (alive && reason == TCloseUpReason::Chosen)
        UserSelect(chosen);
}

void TCustomComboBox::ListHidden()
{
    // Closed from outside (a click elsewhere, the window going away).
    CloseList(TCloseUpReason::Cancelled, -1);
}

// --- Hooks

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

// The reason reaches overrides only; OnCloseUp does not receive it.
void TCustomComboBox::CloseUp(TCloseUpReason)
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::FocusLookChanged()
{
    // The list style's field shows the focus in highlight colours.
    Invalidate();
}

void TCustomComboBox::EnabledChanged()
{
    // A disabled or hidden combo closes its list as cancelled.
    if (!Enabled())
        SetDroppedDown(false);
    TWinControl::EnabledChanged();
}

void TCustomComboBox::VisibleChanged()
{
    if (!Visible())
        SetDroppedDown(false);
    TWinControl::VisibleChanged();
}

void TCustomComboBox::FontChanged()
{
    // Font, colour and size changes keep the inner edit placed and styled before the base
    // handling.
    UpdateEdit();
    TWinControl::FontChanged();
}

void TCustomComboBox::ColorChanged()
{
    UpdateEdit();
    TWinControl::ColorChanged();
}

void TCustomComboBox::Resize()
{
    UpdateEdit();
    TWinControl::Resize();
}

// --- Painting

bool TCustomComboBox::ShowsFocusHighlight() const { return IsListStyle() && Enabled() && !droppedDown_ && Focused(); }

void TCustomComboBox::DrawSelectionField(TCanvas& canvas, const TRect& r) const
{
    // The field is filled in highlight colours only while focused with the list closed. Text is
    // vertically centred with a 2-pixel left margin, and & is drawn literally.
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const bool highlight = ShowsFocusHighlight();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = highlight ? clHighlight : Color();
    canvas.FillRect(r);
    if (Text().isEmpty())
        return;
    if (!canvas.Font().SameAs(Font()))
        canvas.Font().Assign(Font());
    canvas.SetBkMode(bkTransparent);
    canvas.SetTextColor(!Enabled() ? clGrayText : highlight ? clHighlightText : Font().Color());
    TRect text = r;
    text.Left += 2;
    canvas.DrawText(Text(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TCustomComboBox::Paint()
{
    // Two 1-pixel rings: r is then taken as the area inside both.
    TCanvas& canvas = Canvas();
    // A sunken field with a raised arrow button at its right.
    TRect r = TCustomPanel::Frame3D(canvas, ClientRect(), clBtnShadow, clBtnHighlight, 1);
    r = TCustomPanel::Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = Enabled() ? Color() : clBtnFace;
    canvas.FillRect(r);

    // The rightmost 16 pixels of r, never starting left of r.Left.
    TRect button{std::max(r.Right - kClassicButtonWidth, r.Left), r.Top, r.Right, r.Bottom};
    TRect face = button;
    int shift = 0;
    // While dropped, the button looks pressed: a flat shadow frame, with the triangle shifted one
    // pixel right and down.
    if (droppedDown_) {
        canvas.Brush().Color = clBtnShadow;
        canvas.FrameRect(face);
        face = {face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1};
        shift = 1;
    } else {
        face = TCustomPanel::Frame3D(canvas, face, cl3DLight, cl3DDkShadow, 1);
        face = TCustomPanel::Frame3D(canvas, face, clBtnHighlight, clBtnShadow, 1);
    }
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(face);
    // A 7-pixel-wide triangle pointing down, centred on the button.
    const int cx = button.Left + (button.Width() - 7) / 2 + shift;
    const int cy = button.Top + (button.Height() - 4) / 2 + shift;
    auto triangle = [&](int dx, int dy, TColor c) {
        canvas.Pen().Color = c;
        for (int i = 0; i < 4; ++i) {
            canvas.MoveTo(cx + dx + i, cy + dy + i);
            canvas.LineTo(cx + dx + 7 - i, cy + dy + i);
        }
    };
    if (Enabled()) {
        triangle(0, 0, clBtnText);
    } else {
        // The disabled look: a highlight copy one pixel down-right under a shadow copy.
        triangle(1, 1, clBtnHighlight);
        triangle(0, 0, clBtnShadow);
    }

    if (IsListStyle()) {
        // The field lies inside the rings with a 1-pixel gap, and ends one pixel before the
        // button.
        const TRect field{r.Left + 1, r.Top + 1, button.Left - 1, r.Bottom - 1};
        DrawSelectionField(canvas, field);
        if (ShowsFocusHighlight())
            canvas.DrawFocusRect(field);
    }
}
