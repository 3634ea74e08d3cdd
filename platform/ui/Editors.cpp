/*
 * Implements the edit and memo controls on top of Qt. TCustomEdit wraps either a QLineEdit or a
 * QPlainTextEdit subclass, chosen once in its constructor, and each editor hands its keys, focus
 * changes and context menu to the control before or instead of Qt's own handling. Text travels
 * both ways: a caption change is pushed into the editor by TextChanged, and an edit in the editor
 * is pulled back into the caption by EditorTextChanged, with the syncing_ flag keeping each from
 * re-entering the other. A masked overlay widget paints the control's non-client image over the
 * editor and any children. TEditLines reads and writes the control's text as lines, and
 * TCustomMemo adds scroll bars, word wrap and Return and Tab handling to the multi-line kind.
 */
#include "platform/ui/Editors.h"

#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TextFile.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

// Holds the beep hook that SetBeepFunction installs; the function-local static exists from first
// use and stays empty until a hook is stored.
TBeepFunction& BeepSlot()
{
    static TBeepFunction beep;
    return beep;
}

// The classic style for what Qt draws inside the editors (the scroll bars
// above all: 16 pixels wide, in the button-face colours), whatever the
// desktop's style is. It lives as long as the Qt application.
QStyle* ClassicStyle()
{
    // QPointer turns null if the style object is deleted, so the next call creates a new one; if
    // the factory returns null, callers skip setting a style.
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

QColor QtColor(TColor c) { return QColor::fromRgb(ColorToPixel(c)); }

// The memo keeps LF between its lines: CR LF and a lone CR become LF, so the
// text document sees one block per line.
QString NormalizeBreaks(const QString& text)
{
    // Text without any CR is returned as it is, with no copy made.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // CR LF must go first so a pair becomes one LF: "a\r\nb" gives "a\nb", whereas replacing lone
    // CRs first would give "a\n\nb".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// Keeps at most n UTF-16 units of s without splitting a surrogate pair.
QString LeftWhole(const QString& s, int n)
{
    if (n >= int(s.size()))
        return s;
    // Example: "ab" followed by a surrogate pair is 4 units; n = 3 would end on the high
    // surrogate, so n drops to 2 and "ab" is kept. Any n of 0 or below gives an empty string.
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(std::max(n, 0));
}

// Only Return, Enter and Escape count as dialog keys; Tab and the arrows do not.
bool IsDialogKeyCode(TKeyCode key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

}  // namespace

void MessageBeep()
{
    // A stored hook replaces the Qt beep completely; with no hook, QApplication::beep is used.
    if (BeepSlot())
        BeepSlot()();
    else
        QApplication::beep();
}

TBeepFunction SetBeepFunction(TBeepFunction f)
{
    // The previous hook is returned so a caller can put it back later; installing an empty
    // function restores the Qt beep.
    TBeepFunction previous = std::move(BeepSlot());
    BeepSlot() = std::move(f);
    return previous;
}

// ---------------------------------------------------------------------------
// The Qt editors, each handing its input to the control first.

class TLineEditor : public QLineEdit {
public:
    // The owner is also the Qt parent, so the editor is a child widget of the control it reports
    // to.
    explicit TLineEditor(TCustomEdit* owner) : QLineEdit(owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // EditorKey decides what happens to the key; the lambda gives it the QLineEdit handler to
        // call with the original or a rewritten event. The event is accepted afterwards even when
        // the control swallowed it, so it never travels on to the parent.
        owner_->EditorKey(e, [this](QKeyEvent* k) { QLineEdit::keyPressEvent(k); });
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // Qt's own focus handling (caret, selection) runs first, so the control sees the editor
        // already focused.
        QLineEdit::focusInEvent(e);
        owner_->EditorFocusIn(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        owner_->EditorFocusOut(e);
    }
    // Qt's standard menu is never shown; the control builds its own.
    void contextMenuEvent(QContextMenuEvent* e) override { owner_->EditorContextMenu(e); }
    // The selection paste of the middle button would slip past the control's
    // paste rules; the platform has no such paste.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::MiddleButton)
            QLineEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::MiddleButton)
            QLineEdit::mouseReleaseEvent(e);
    }

private:
    TCustomEdit* owner_;
};

class TTextEditor : public QPlainTextEdit {
public:
    explicit TTextEditor(TCustomEdit* owner) : QPlainTextEdit(owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Same hand-off as the line editor, with the QPlainTextEdit handler as the fallback.
        owner_->EditorKey(e, [this](QKeyEvent* k) { QPlainTextEdit::keyPressEvent(k); });
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        owner_->EditorFocusIn(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        owner_->EditorFocusOut(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override { owner_->EditorContextMenu(e); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::MiddleButton)
            QPlainTextEdit::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::MiddleButton)
            QPlainTextEdit::mouseReleaseEvent(e);
    }
    // Every paste ends here: it takes plain text only, with its line breaks
    // made LF, and no more than the memo has room for.
    void insertFromMimeData(const QMimeData* source) override
    {
        // Read-only editors and sources without text insert nothing and do not beep.
        if (isReadOnly() || !source || !source->hasText())
            return;
        const QString text = NormalizeBreaks(source->text());
        // RoomForInput counts the selection as space that the paste frees, since insertText
        // replaces it.
        const QString fits = LeftWhole(text, owner_->RoomForInput());
        // Example: with room for 3 units, pasting "hello" inserts "hel" and beeps once.
        if (fits.size() < text.size())
            MessageBeep();
        if (fits.isEmpty())
            return;
        // insertText replaces the current selection, which is why RoomForInput subtracts it.
        textCursor().insertText(fits);
        ensureCursorVisible();
    }
    // Only sources with text are offered as pastable, so the paste command is refused for images
    // and other data.
    bool canInsertFromMimeData(const QMimeData* source) const override { return source && source->hasText(); }

private:
    TCustomEdit* owner_;
};

// Paints the control's non-client image over everything else in the control
// (the editor, the scroll bars, the child controls); its mask leaves only the
// border showing, and the pointer passes through it.
class TNonClientOverlay : public QWidget {
public:
    explicit TNonClientOverlay(TCustomEdit* owner) : QWidget(owner), owner_(owner)
    {
        // Clicks and wheel events pass through the overlay to the editor or scroll bars beneath
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The image covers the whole widget, so Qt need not clear the background before painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The whole image is drawn; the widget's mask decides which part of it actually shows.
        p.drawImage(0, 0, owner_->NonClientImage());
    }

private:
    TCustomEdit* owner_;
};

// ---------------------------------------------------------------------------
// TEditLines

int TEditLines::Count() const { return int(List().size()); }

// Each call splits the whole text again; an index out of range gives an empty string.
QString TEditLines::Strings(int i) const
{
    const QStringList lines = List();
    return i >= 0 && i < int(lines.size()) ? lines.at(i) : QString();
}

// No copy of the lines is stored: every read goes back to the control's current text.
QStringList TEditLines::List() const { return SplitLines(edit_.Text()); }

QString TEditLines::Text() const
{
    // Every line from List gets CR LF appended, the last one included.
    QString out;
    for (const QString& line : List())
        out += line + QStringLiteral("\r\n");
    return out;
}

void TEditLines::SetText(const QString& v) { edit_.SetText(v); }

void TEditLines::Add(const QString& line)
{
    QStringList lines = List();
    lines.append(line);
    // Adding a line rewrites the whole text with the lines joined by LF.
    edit_.SetText(lines.join(QLatin1Char('\n')));
}

void TEditLines::Clear() { edit_.SetText(QString()); }

void TEditLines::LoadFromFile(const QString& path)
{
    // Both the reader and the memo refuse before anything changes.
    edit_.SetText(ReadTextFile(path));
}

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomEdit(owner, TEditorKind::SingleLine) {}

TCustomEdit::TCustomEdit(TComponent* owner, TEditorKind kind) : TWinControl(owner)
{
    // The kind decides which editor exists: exactly one of line_ and text_ is set, and editor_
    // points to that one.
    if (kind == TEditorKind::SingleLine) {
        line_ = new TLineEditor(this);  // owned by its Qt parent
        line_->setFrame(false);
        editor_ = line_;
        // The editor is the connection's context, so the connection ends with the editor; the
        // destructor also cuts it early.
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { EditorTextChanged(); });
    } else {
        text_ = new TTextEditor(this);  // owned by its Qt parent
        text_->setFrameShape(QFrame::NoFrame);
        text_->document()->setDocumentMargin(1);
        // By default Tab moves the focus out of the memo; SetWantTabs turns this off.
        text_->setTabChangesFocus(true);
        editor_ = text_;
        QObject::connect(text_, &QPlainTextEdit::textChanged, text_, [this] { EditorTextChanged(); });
    }
    if (QStyle* style = ClassicStyle()) {
        // A widget's style does not pass to its children, so the memo's scroll bars are given the
        // classic style separately.
        editor_->setStyle(style);
        if (text_) {
            text_->verticalScrollBar()->setStyle(style);
            text_->horizontalScrollBar()->setStyle(style);
        }
    }
    // Text dragged in would slip past the control's key and paste rules.
    editor_->setAcceptDrops(false);
    editor_->setAutoFillBackground(true);
    editor_->setFocusPolicy(Qt::StrongFocus);
    editor_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Focusing the control moves the focus into the editor.
    setFocusProxy(editor_);
    overlay_ = new TNonClientOverlay(this);  // owned by its Qt parent
    // Stays hidden until PlaceOverlay finds a border to paint.
    overlay_->hide();

    SetColor(clWindow);
    SetTabStop(true);
    SetFocusOnClick(true);
    editor_->setFont(Font().QtFont());
    ApplyPalette();
    ApplyAlignment();
    // The control keeps its position and takes a default size of 121 by 21.
    SetBounds(Left(), Top(), 121, 21);
}

TCustomEdit::~TCustomEdit()
{
    // From here Destroying() lets EditorKey and the focus handlers skip the control's logic.
    BeginDestroy();
    // The editor may still send focus and text notifications while it goes;
    // they must not reach the half-destroyed control.
    QObject::disconnect(editor_, nullptr, nullptr, nullptr);
    delete overlay_;
    overlay_ = nullptr;
    // The members are cleared before the delete, so anything the dying editor triggers finds
    // editor_ null and returns early, as ApplyPalette, TextChanged and EditorTextChanged do.
    QWidget* editor = editor_;
    editor_ = nullptr;
    line_ = nullptr;
    text_ = nullptr;
    delete editor;
}

// --- Text

QString TCustomEdit::EditorText() const
{
    if (line_)
        return line_->text();
    if (text_) {
        // toRawText marks block breaks with U+2029; turning them into LF gives the same form the
        // caption keeps.
        QString raw = text_->document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return raw;
    }
    return QString();
}

void TCustomEdit::SetEditorText(const QString& v)
{
    if (line_) {
        line_->setText(v);
    } else if (text_) {
        // shown_ records the memo's text as last handed to the editor, so TextChanged can compare
        // against it without reading the document back.
        shown_ = v;
        text_->setPlainText(v);
    }
}

void TCustomEdit::TextChanged()
{
    TWinControl::TextChanged();
    // syncing_ is set while the caption is being written from here or from EditorTextChanged, so
    // such writes end here instead of looping back into the editor.
    if (syncing_ || !editor_)
        return;
    const QString wanted = MultiLine() ? NormalizeBreaks(Caption()) : Caption();
    // The check uses the caption before normalisation, so each CR LF counts as two units.
    if (MultiLine() && int(Caption().size()) > Capacity()) {
        // Put the caption back to what the editor holds, then refuse.
        const QString old = shown_;
        // The restore runs with syncing_ set so it does not re-enter this method; the editor is
        // left untouched and the exception reaches the caller.
        syncing_ = true;
        TControl::SetCaption(old);
        syncing_ = false;
        throw MemoCapacityError();
    }
    syncing_ = true;
    // The guard clears syncing_ on any exit, including an exception from SetEditorText or
    // SetCaption.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{syncing_};
    // The single-line editor is compared against its own text, the memo against shown_.
    const bool changed = wanted != (line_ ? line_->text() : shown_);
    if (changed)
        SetEditorText(wanted);
    // The editor may have cut the text to its length or changed the line
    // breaks; the caption says what it holds.
    if (line_)
        TControl::SetCaption(line_->text());
    else
        TControl::SetCaption(wanted);
    // Cleared before Change, so an OnChange handler that sets the text goes through the full path
    // again.
    syncing_ = false;
    // OnChange fires only when the editor's text really changed, not for a caption set to the same
    // text.
    if (changed)
        Change();
}

void TCustomEdit::EditorTextChanged()
{
    // syncing_ means the editor is changing because SetEditorText wrote to it, and the caption
    // already holds that text.
    if (syncing_ || !editor_ || Destroying())
        return;
    GuardedCall([this] {
        syncing_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{syncing_};
        // shown_ is kept only for the memo; for the single-line editor it stays empty.
        shown_ = text_ ? EditorText() : QString();
        TControl::SetCaption(line_ ? EditorText() : shown_);
        syncing_ = false;
        Change();
    });
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// QLineEdit has a default maximum of 32767, and SetMaxLength puts that value back when the limit
// is cleared.
int TCustomEdit::Capacity() const { return line_ ? line_->maxLength() : MemoCapacity; }

int TCustomEdit::RoomForInput() const
{
    // The single-line editor enforces its own maximum length, so no limit is applied here.
    if (!text_)
        return INT_MAX;
    // A maxLength_ of 0 means no limit of its own, leaving only the memo capacity.
    const int limit = maxLength_ > 0 ? std::min(maxLength_, Capacity()) : Capacity();
    // characterCount includes the closing paragraph separator, hence the minus one.
    const int length = text_->document()->characterCount() - 1;
    const int selected = int(text_->textCursor().selectedText().size());
    // Example: limit 10, length 8, 3 selected gives 10 - (8 - 3) = 5 units of room; the result is
    // never below 0.
    return std::max(limit - (length - selected), 0);
}

// --- Selection and clipboard

int TCustomEdit::SelStart() const
{
    // Without a selection the caret position is the start; the memo cursor's selectionStart
    // already equals its position in that case.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    if (text_)
        return text_->textCursor().selectionStart();
    return 0;
}

void TCustomEdit::SetSelStart(int v)
{
    // Out-of-range values are clamped to the length of Text(); setting the position also drops any
    // selection.
    v = std::clamp(v, 0, int(Text().size()));
    if (line_) {
        line_->setCursorPosition(v);
    } else if (text_) {
        QTextCursor c = text_->textCursor();
        c.setPosition(v);
        text_->setTextCursor(c);
    }
}

int TCustomEdit::SelLength() const
{
    if (line_)
        return int(line_->selectedText().size());
    if (text_) {
        const QTextCursor c = text_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

void TCustomEdit::SetSelLength(int v)
{
    const int start = SelStart();
    // Example: start 2, v = 5, text of 4 units gives end 4 and a selection of 2; a negative v
    // gives an empty selection.
    const int end = std::clamp(start + std::max(v, 0), start, int(Text().size()));
    if (line_) {
        line_->setSelection(start, end - start);
    } else if (text_) {
        QTextCursor c = text_->textCursor();
        // The anchor is put at start and the position moved with KeepAnchor, so the caret ends at
        // the selection's end.
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        text_->setTextCursor(c);
    }
}

QString TCustomEdit::SelText() const
{
    if (line_)
        return line_->selectedText();
    if (text_) {
        QString s = text_->textCursor().selectedText();
        s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return s;
    }
    return QString();
}

void TCustomEdit::SelectAll()
{
    if (line_)
        line_->selectAll();
    else if (text_)
        text_->selectAll();
}

void TCustomEdit::ClearSelection()
{
    if (line_)
        line_->deselect();
    else if (text_) {
        // textCursor returns a copy, so the cleared cursor must be set back for the change to take
        // effect.
        QTextCursor c = text_->textCursor();
        c.clearSelection();
        text_->setTextCursor(c);
    }
}

void TCustomEdit::CopyToClipboard()
{
    if (line_)
        line_->copy();
    else if (text_)
        text_->copy();
}

void TCustomEdit::CutToClipboard()
{
    // A read-only control neither cuts nor pastes, whatever triggered the command.
    if (readOnly_)
        return;
    if (line_)
        line_->cut();
    else if (text_)
        text_->cut();
}

void TCustomEdit::PasteFromClipboard()
{
    if (readOnly_)
        return;
    // The memo's paste goes through insertFromMimeData, so the capacity and line-break rules
    // apply; the line editor's paste keeps its maximum length.
    if (line_)
        line_->paste();
    else if (text_)
        text_->paste();
}

// --- Properties

void TCustomEdit::SetReadOnly(bool v)
{
    if (v == readOnly_)
        return;
    readOnly_ = v;
    if (line_) {
        line_->setReadOnly(v);
    } else if (text_) {
        // The read-only memo keeps selection by mouse and keyboard but drops editing.
        text_->setReadOnly(v);
        // Read-only text can still be selected and copied from the keyboard.
        text_->setTextInteractionFlags(
            v ? Qt::TextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)
              : Qt::TextInteractionFlags(Qt::TextEditorInteraction));
    }
    // Set again after the mode change, so the editor keeps StrongFocus in both modes.
    editor_->setFocusPolicy(Qt::StrongFocus);
}

void TCustomEdit::SetMaxLength(int v)
{
    // Negative values become 0, meaning no limit of the control's own.
    v = std::max(v, 0);
    if (v == maxLength_)
        return;
    maxLength_ = v;
    // The memo has no such setting; RoomForInput applies maxLength_ there instead.
    if (line_)
        line_->setMaxLength(v > 0 ? v : 32767);
}

void TCustomEdit::SetAlignment(TAlignment v)
{
    if (v == alignment_)
        return;
    alignment_ = v;
    ApplyAlignment();
}

void TCustomEdit::ApplyAlignment()
{
    // Any alignment other than right or centre gives left.
    Qt::Alignment h = Qt::AlignLeft;
    if (alignment_ == taRightJustify)
        h = Qt::AlignRight;
    else if (alignment_ == taCenter)
        h = Qt::AlignHCenter;
    if (line_) {
        // The single-line editor also centres its text vertically.
        line_->setAlignment(h | Qt::AlignVCenter);
    } else if (text_) {
        // The memo aligns every paragraph through the document's default text option.
        QTextOption option = text_->document()->defaultTextOption();
        option.setAlignment(h);
        text_->document()->setDefaultTextOption(option);
    }
}

void TCustomEdit::SetHideSelection(bool v)
{
    if (v == hideSelection_)
        return;
    hideSelection_ = v;
    ApplyPalette();
}

void TCustomEdit::SetAutoSelect(bool v) { autoSelect_ = v; }

void TCustomEdit::SetAutoSize(bool v)
{
    if (v == autoSize_)
        return;
    autoSize_ = v;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight()
{
    // Skipped while loading; Loaded calls this again once every property is in.
    if (!autoSize_ || Loading())
        return;
    // A canvas without a target serves only to measure the font.
    TCanvas measure(nullptr);
    measure.Font().Assign(Font());
    // Example: a font height of 13 with a border of 2 gives a height of 17.
    SetHeight(measure.GetTextMetrics().tmHeight + 2 * NonClientBorder());
}

// Until SetTextRect is called, the text rectangle is the whole client rectangle.
TRect TCustomEdit::TextRect() const { return hasTextRect_ ? textRect_ : ClientRect(); }

void TCustomEdit::SetTextRect(const TRect& r)
{
    if (hasTextRect_ && r == textRect_)
        return;
    hasTextRect_ = true;
    textRect_ = r;
    ApplyTextMargins();
}

void TCustomEdit::ApplyTextMargins()
{
    // Only the single-line editor gets margins, and only after a text rectangle was set.
    if (!line_ || !hasTextRect_)
        return;
    const TRect client = ClientRect();
    // Each margin is the gap between the text rectangle and the client edge, with negatives made
    // 0; e.g. a client right of 100 and text right of 90 give a right margin of 10.
    line_->setTextMargins(std::max(textRect_.Left, 0), std::max(textRect_.Top, 0),
                          std::max(client.Right - textRect_.Right, 0), std::max(client.Bottom - textRect_.Bottom, 0));
}

// --- Palette, font, colour

void TCustomEdit::ApplyPalette()
{
    // Can be called before the editor exists or after the destructor has cleared it.
    if (!editor_)
        return;
    QPalette pal = editor_->palette();
    const QColor base = QtColor(Color());
    const QColor text = QtColor(Font().Color());
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, base);
        pal.setColor(g, QPalette::Text, text);
        pal.setColor(g, QPalette::Window, QtColor(clBtnFace));
        pal.setColor(g, QPalette::Button, QtColor(clBtnFace));
        pal.setColor(g, QPalette::ButtonText, QtColor(clBtnText));
        pal.setColor(g, QPalette::WindowText, QtColor(clWindowText));
        pal.setColor(g, QPalette::Light, QtColor(clBtnHighlight));
        pal.setColor(g, QPalette::Midlight, QtColor(cl3DLight));
        pal.setColor(g, QPalette::Mid, QtColor(clBtnShadow));
        pal.setColor(g, QPalette::Dark, QtColor(clBtnShadow));
        pal.setColor(g, QPalette::Shadow, QtColor(cl3DDkShadow));
        pal.setColor(g, QPalette::Highlight, QtColor(clHighlight));
        pal.setColor(g, QPalette::HighlightedText, QtColor(clHighlightText));
    }
    // Disabled text is gray, overriding the text colour set in the loop.
    pal.setColor(QPalette::Disabled, QPalette::Text, QtColor(clGrayText));
    if (hideSelection_) {
        // Without the focus the selection looks like the rest of the text.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, base);
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    }
    editor_->setPalette(pal);
    if (text_) {
        // The scroll bars get a palette of their own, with every role set, so
        // the text colours never reach them: the style caches their pixmaps
        // per palette, and a new palette at every change of colour (the flat
        // memo changes it at every focus change) filled that cache.
        QPalette bars = pal;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            bars.setColor(g, QPalette::Base, QtColor(clWindow));
            bars.setColor(g, QPalette::Text, QtColor(clWindowText));
            bars.setColor(g, QPalette::Highlight, QtColor(clHighlight));
            bars.setColor(g, QPalette::HighlightedText, QtColor(clHighlightText));
        }
        // With every bit set in the resolve mask, every role counts as set explicitly, so nothing
        // is filled in from the parent's palette.
        bars.setResolveMask(~QPalette::ResolveMask(0));
        for (QScrollBar* bar : {text_->verticalScrollBar(), text_->horizontalScrollBar()})
            if (bar->palette() != bars || bar->palette().resolveMask() != bars.resolveMask())
                bar->setPalette(bars);
    }
}

void TCustomEdit::FontChanged()
{
    TWinControl::FontChanged();
    // The base class may report a font change before the editor exists or while it is being
    // destroyed.
    if (!editor_)
        return;
    editor_->setFont(Font().QtFont());
    ApplyPalette();
    AdjustHeight();
}

void TCustomEdit::ColorChanged()
{
    TWinControl::ColorChanged();
    ApplyPalette();
}

void TCustomEdit::EnabledChanged() { TWinControl::EnabledChanged(); }

// --- Geometry and the non-client area

void TCustomEdit::SetBorder(int n)
{
    // The order matters: the border is stored, the editor moved inside it, then the overlay's mask
    // rebuilt for the new width.
    SetNonClientBorder(n);
    PlaceEditor();
    PlaceOverlay();
}

void TCustomEdit::Resize()
{
    TWinControl::Resize();
    PlaceEditor();
    PlaceOverlay();
}

void TCustomEdit::Loaded()
{
    TWinControl::Loaded();
    AdjustHeight();
}

void TCustomEdit::PlaceEditor()
{
    if (!editor_)
        return;
    const int b = NonClientBorder();
    // The editor sits at (b, b), sized to the client area inside the border.
    editor_->setGeometry(b, b, ClientWidth(), ClientHeight());
    ApplyTextMargins();
}

TRegion TCustomEdit::NonClientRegion() const
{
    const int b = NonClientBorder();
    // Example: 100 by 30 with b = 2 keeps the outer rectangle minus (2, 2, 98, 28), a ring 2
    // pixels wide.
    TRegion ring(TRect{0, 0, Width(), Height()});
    if (b > 0)
        ring = ring.Subtract(TRegion(TRect{b, b, Width() - b, Height() - b}));
    // A border of 0 or less gives an empty region, which makes PlaceOverlay hide the overlay.
    return b > 0 ? ring : TRegion();
}

void TCustomEdit::PlaceOverlay()
{
    if (!overlay_)
        return;
    const QRegion mask = NonClientRegion().ToQRegion();
    // With no border or no size there is nothing to paint, so the overlay is hidden rather than
    // masked empty.
    if (mask.isEmpty() || Width() <= 0 || Height() <= 0) {
        overlay_->hide();
        return;
    }
    overlay_->setGeometry(0, 0, Width(), Height());
    overlay_->setMask(mask);
    // Raised so the border is drawn above the editor and any child controls.
    overlay_->raise();
    overlay_->show();
    RedrawNonClient();
}

void TCustomEdit::RedrawNonClient()
{
    if (!overlay_ || Width() <= 0 || Height() <= 0)
        return;
    // The image is reallocated only when the size changes; the new one is filled with the
    // control's colour and the canvas is pointed at it.
    if (nonClient_.width() != Width() || nonClient_.height() != Height()) {
        nonClient_ = QImage(Width(), Height(), QImage::Format_RGB32);
        nonClient_.fill(ColorToPixel(Color()));
        nonClientCanvas_.SetTarget(&nonClient_);
    }
    // The clip is reset so one left by an earlier paint does not limit this one.
    nonClientCanvas_.ResetClip();
    PaintNonClient(nonClientCanvas_);
    // update only schedules the overlay's repaint from the new image.
    overlay_->update();
}

bool TCustomEdit::event(QEvent* e)
{
    // The base class handles the event first; raising the overlay afterwards puts it above the
    // child that was just added.
    const bool result = TWinControl::event(e);
    // The border stays above child controls added later (their edge inside
    // the border is hidden, as if clipped to the client area).
    if (overlay_ && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) &&
        static_cast<QChildEvent*>(e)->child() != overlay_ && overlay_->isVisibleTo(this))
        overlay_->raise();
    return result;
}

// --- Keys, focus, menu

bool TCustomEdit::WantsKey(TKeyCode, TShiftState) const { return false; }

void TCustomEdit::EditorKey(QKeyEvent* e, const std::function<void(QKeyEvent*)>& pass)
{
    // While the control is being destroyed, keys go straight to Qt's handler.
    if (Destroying()) {
        pass(e);
        return;
    }
    // Tracks whether the control is still alive after KeyDown and KeyPress, which run handler
    // code.
    QPointer<QWidget> alive(this);
    GuardedCall([&] {
        TKeyCode key = e->key();
        const TShiftState shift = ShiftFromQt(e->modifiers(), Qt::NoButton);
        // Enter and Escape go to the default and cancel buttons unless the
        // control takes them itself.
        if (IsDialogKeyCode(key) && !WantsKey(key, shift))
            if (TForm* form = ParentForm(); form && form->DialogKey(key, shift))
                return;
        // From here a key of 0 counts as suppressed and a key unlike e->key() as rewritten.
        KeyDown(key, shift);
        if (!alive || !editor_)
            return;
        // Paste and cut go through the control, which may refuse them.
        if (key != 0 && e->matches(QKeySequence::Paste)) {
            PasteFromClipboard();
            return;
        }
        if (key != 0 && e->matches(QKeySequence::Cut)) {
            CutToClipboard();
            return;
        }
        // Delete types no character on the platform.
        const QString text = e->key() == Qt::Key_Delete ? QString() : e->text();
        QString kept;
        // Each character is offered to KeyPress; characters that come back null are dropped.
        for (QChar ch : text) {
            KeyPress(ch);
            if (!alive || !editor_)
                return;
            if (!ch.isNull())
                kept += ch;
        }
        // Both the key and its text suppressed: the editor sees nothing.
        if (key == 0 && kept.isEmpty())
            return;
        // The key had characters but every one was dropped, so nothing is typed.
        if (!text.isEmpty() && kept.isEmpty())
            return;
        if (text_ && !readOnly_) {
            // Printable means any kept text except a single control character other than CR and
            // Tab; e.g. Backspace (U+0008) skips the room check, while "x" with no room left
            // beeps.
            const bool printable =
                !kept.isEmpty() && !(kept.size() == 1 && kept.at(0).unicode() < 32 && kept.at(0) != QLatin1Char('\r') &&
                                     kept.at(0) != QLatin1Char('\t'));
            if (printable && RoomForInput() < int(kept.size())) {
                MessageBeep();
                return;
            }
        }
        // Nothing was changed, so the original event goes to the editor.
        if (key == e->key() && kept == text) {
            pass(e);
            return;
        }
        // Rebuilt with the kept text; a suppressed key becomes Key_unknown, so the editor only
        // inserts the text.
        QKeyEvent changed(e->type(), key == 0 ? Qt::Key_unknown : key, e->modifiers(), kept, e->isAutoRepeat(),
                          ushort(e->count()));
        pass(&changed);
    });
}

void TCustomEdit::EditorFocusIn(QFocusEvent* e)
{
    if (Destroying())
        return;
    // The focus back from a context menu or from another window finds the
    // selection as the user left it.
    if (!Entered()) {
        // The focus reason is recorded only on first entry, not on a return from a menu or another
        // window.
        focusedByMouse_ = e->reason() == Qt::MouseFocusReason;
        // Keyboard entry with AutoSelect selects all; a mouse click keeps the caret where the
        // click put it.
        if (autoSelect_ && !focusedByMouse_)
            SelectAll();
        else if (!autoSelect_ && line_ && !focusedByMouse_)
            line_->deselect();
    }
    TWinControl::focusInEvent(e);
}

void TCustomEdit::EditorFocusOut(QFocusEvent* e)
{
    if (Destroying())
        return;
    TWinControl::focusOutEvent(e);
}

void TCustomEdit::EditorContextMenu(QContextMenuEvent* e)
{
    // The menu sends its commands as the keys would, so they meet the same
    // rules (a refused paste stays refused).
    QMenu menu;
    // Guarded, so an action triggered after the editor is gone does nothing.
    QPointer<QWidget> target(editor_);
    auto add = [&](const QString& caption, int key, Qt::KeyboardModifiers mods, bool enabled) {
        QAction* a = menu.addAction(caption);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, a, [target, key, mods] {
            if (!target)
                return;
            QKeyEvent k(QEvent::KeyPress, key, mods);
            // sendEvent delivers at once to the editor's keyPressEvent, and so through EditorKey
            // and its rules.
            QApplication::sendEvent(target, &k);
        });
    };
    // The enabled states are fixed when the menu opens.
    const bool hasSelection = SelLength() > 0;
    const bool editable = !readOnly_;
    add(QStringLiteral("Отменить"), Qt::Key_Z, Qt::ControlModifier, editable);
    menu.addSeparator();
    add(QStringLiteral("Вырезать"), Qt::Key_X, Qt::ControlModifier, editable && hasSelection);
    add(QStringLiteral("Копировать"), Qt::Key_C, Qt::ControlModifier, hasSelection);
    add(QStringLiteral("Вставить"), Qt::Key_V, Qt::ControlModifier, editable);
    add(QStringLiteral("Удалить"), Qt::Key_Delete, Qt::NoModifier, editable && hasSelection);
    menu.addSeparator();
    // Select All is enabled only when there is text.
    add(QStringLiteral("Выделить все"), Qt::Key_A, Qt::ControlModifier, !Text().isEmpty());
    // exec blocks until the menu closes, so the menu and its actions can live on the stack.
    menu.exec(e->globalPos());
}

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner, TEditorKind::MultiLine)
{
    // The memo keeps its position and takes a default size of 185 by 89.
    SetBounds(Left(), Top(), 185, 89);
    // Applies the default scroll and wrap settings to the new editor.
    ApplyScrolling();
}

void TCustomMemo::SetScrollBars(TScrollStyle v)
{
    if (v == scrollBars_)
        return;
    scrollBars_ = v;
    ApplyScrolling();
    // The overlay's region depends on the scroll bars, since ssBoth adds the corner square.
    PlaceOverlay();
}

void TCustomMemo::SetWordWrap(bool v)
{
    if (v == wordWrap_)
        return;
    wordWrap_ = v;
    ApplyScrolling();
}

// Read only at key time by WantsKey, so nothing else needs updating.
void TCustomMemo::SetWantReturns(bool v) { wantReturns_ = v; }

void TCustomMemo::SetWantTabs(bool v)
{
    if (v == wantTabs_)
        return;
    wantTabs_ = v;
    // When tabs are wanted, Tab is typed into the memo instead of moving the focus.
    TextEditor()->setTabChangesFocus(!v);
}

void TCustomMemo::ApplyScrolling()
{
    QPlainTextEdit* e = TextEditor();
    const bool vertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    // Scroll bars are either always shown or never; neither appears only as needed.
    e->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines run on instead of wrapping.
    e->setLineWrapMode(wordWrap_ && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TCustomMemo::WantsKey(TKeyCode key, TShiftState shift) const
{
    // Ctrl+Return is always taken as a line break, even when WantReturns is off.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return wantReturns_ || (shift & ssCtrl);
    if (key == Qt::Key_Tab)
        return wantTabs_;
    return TCustomEdit::WantsKey(key, shift);
}

TRegion TCustomMemo::NonClientRegion() const
{
    TRegion region = TCustomEdit::NonClientRegion();
    const int b = NonClientBorder();
    // The square between the two scroll bars, ScrollBarExtent wide, is added so the overlay covers
    // it; e.g. 185 by 89 with b = 2 and an extent of 16 adds (167, 71, 183, 87).
    if (scrollBars_ == ssBoth && b > 0) {
        const int w = Width();
        const int h = Height();
        region = region.Union(TRegion(TRect{w - b - ScrollBarExtent, h - b - ScrollBarExtent, w - b, h - b}));
    }
    return region;
}
