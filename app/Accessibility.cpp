/*
 * Gives the trainer's controls the names and descriptions a screen reader speaks, and installs one
 * Qt accessibility factory for them. The factory returns the first interface that fits, in a fixed
 * order: shapes, flat controls, shaped controls, then platform controls. A shape counts as an
 * answer lamp only while it carries a dynamic property. Its interface checks that property on
 * every query, and a change of brush colour announces a new description, so the reader hears each
 * new verdict. The Describe functions dereference their windows' controls, so they must run once
 * those controls exist.
 */
#include "app/Accessibility.h"

#include "app/AboutWindow.h"
#include "app/IntervalDialog.h"
#include "app/MainWindow.h"
#include "controls/flat/FlatAccessible.h"
#include "controls/shaped/fcAccessible.h"
#include "platform/ui/Accessible.h"

#include <QCoreApplication>

namespace {

// The dynamic property that turns a shape into an answer lamp: MakeAnswerLamp sets it, and IsLamp
// reads it on every query.
const char* const kLampProperty = "ladotonAnswerLamp";

// Uses the same "Accessibility" context as the QT_TRANSLATE_NOOP marks in this file, so the texts
// they mark find their translations.
QString Tr(const char* text) { return QCoreApplication::translate("Accessibility", text); }

// A shape; an answer lamp is read as its number and what its colour says.
// Qt may make a shape's interface before the shape becomes a lamp (showing
// a widget makes one even with accessibility off), so it asks each time.
class TShapeAccessible : public QAccessibleWidget {
public:
    explicit TShapeAccessible(TShape* s) : QAccessibleWidget(s, QAccessible::Graphic) {}

    QAccessible::Role role() const override { return IsLamp() ? QAccessible::StaticText : QAccessible::Graphic; }
    QString text(QAccessible::Text t) const override
    {
        // Only Description and Value carry the verdict; every other text comes from the base
        // class, so the lamp's accessible name is still read as set.
        if (IsLamp() && (t == QAccessible::Description || t == QAccessible::Value))
            if (auto* s = dynamic_cast<TShape*>(widget()))
                return Tr(AnswerStateText(AnswerStateOf(*s)));
        return QAccessibleWidget::text(t);
    }

private:
    bool IsLamp() const { return widget()->property(kLampProperty).toBool(); }
};

// Non-widgets get nullptr, which leaves them to other factories or to Qt's defaults. For widgets,
// the order of the checks decides which interface wins.
QAccessibleInterface* LadotonAccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* s = dynamic_cast<TShape*>(object))
        return new TShapeAccessible(s);
    if (QAccessibleInterface* i = FlatAccessibleInterface(object))
        return i;
    if (QAccessibleInterface* i = ShapedAccessibleInterface(object))
        return i;
    return PlatformAccessibleInterface(object);
}

// The number is 1-based: DescribeMainWindow passes index 0 as 1, so the first lamp is named "Ответ
// 1".
void MakeAnswerLamp(TShape& lamp, int number)
{
    lamp.setAccessibleName(QCoreApplication::translate("Accessibility", "Ответ %1").arg(number));
    lamp.setProperty(kLampProperty, true);
    // The colour is the answer: a new colour is a new description.
    lamp.Brush().OnChange = [&lamp, repaint = lamp.Brush().OnChange] {
        if (repaint)
            repaint();
        AnnounceAccessibleEvent(&lamp, QAccessible::DescriptionChanged);
    };
}

// Names both the edit and its inner editor, when it has one, so a reader gets the same name
// wherever the focus lands.
void NameEdit(TCustomEdit& edit, const QString& name)
{
    edit.setAccessibleName(name);
    // The focus lies in the inner editor: it is read by the same name.
    if (QWidget* e = edit.Editor())
        e->setAccessibleName(name);
}

// A spin edit is named by the label of its panel, without the colon.
void NameAfterLabel(TCustomEdit& edit, const TLabel& label)
{
    // Example: a caption "Число нот: " is trimmed to "Число нот:", the colon is chopped, and it is
    // trimmed again to "Число нот".
    QString name = label.Caption().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    NameEdit(edit, name.trimmed());
}

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    // A function-local flag makes every call after the first do nothing.
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&LadotonAccessibleFactory);
}

TAnswerState AnswerStateOf(TShape& lamp)
{
    // The colours the notes exercise gives its lamps.
    const TColor c = lamp.Brush().Color();
    // Only exact clGreen and clRed count; every other colour, including a lamp's idle one, reads
    // as no answer.
    if (c == clGreen)
        return TAnswerState::Right;
    if (c == clRed)
        return TAnswerState::Wrong;
    return TAnswerState::None;
}

// Returns the untranslated source text. Callers translate it in the "Accessibility" context, as Tr
// does.
const char* AnswerStateText(TAnswerState s)
{
    switch (s) {
    case TAnswerState::Right: return QT_TRANSLATE_NOOP("Accessibility", "верно");
    case TAnswerState::Wrong: return QT_TRANSLATE_NOOP("Accessibility", "неверно");
    // None leaves the switch, so the return below also covers any value outside the enum.
    case TAnswerState::None: break;
    }
    return QT_TRANSLATE_NOOP("Accessibility", "нет ответа");
}

void DescribeMainWindow(TMainWindow& window)
{
    // The quit and about buttons, the instructions, the note count and the pause, with their
    // labels, must all be non-null. Only lamps are checked for null, and a missing lamp is
    // skipped.
    const TMainWindowControls& c = window.Controls();
    window.setAccessibleDescription(QCoreApplication::translate(
        "Accessibility", "Тренажёр слуха: клавиши одной октавы, выбор упражнения, настройки и ответы"));
    c.quitButton->setAccessibleDescription(QCoreApplication::translate("Accessibility", "Выход"));
    c.aboutButton->setAccessibleDescription(QCoreApplication::translate("Accessibility", "О программе"));
    NameEdit(*c.instructions, QCoreApplication::translate("Accessibility", "Инструкция"));
    NameAfterLabel(*c.noteCount, *c.noteCountLabel);
    NameAfterLabel(*c.pause, *c.pauseLabel);
    for (std::size_t i = 0; i < c.answerLamps.size(); ++i)
        if (TShape* lamp = c.answerLamps[i])
            MakeAnswerLamp(*lamp, int(i) + 1);
}

void DescribeIntervalDialog(TIntervalDialog& dialog)
{
    dialog.setAccessibleDescription(
        QCoreApplication::translate("Accessibility", "Сколько полутонов между двумя нотами?"));
    const char* const semitones[] = {
        QT_TRANSLATE_NOOP("Accessibility", "1 полутон"), QT_TRANSLATE_NOOP("Accessibility", "2 полутона"),
        QT_TRANSLATE_NOOP("Accessibility", "3 полутона"), QT_TRANSLATE_NOOP("Accessibility", "4 полутона")};
    // semitones is indexed by position, so answerButtons must have no more than four entries, one
    // per text.
    for (std::size_t i = 0; i < dialog.Controls().answerButtons.size(); ++i)
        dialog.Controls().answerButtons[i]->setAccessibleDescription(Tr(semitones[i]));
}

void DescribeAboutWindow(TAboutWindow& about)
{
    about.setAccessibleDescription(QCoreApplication::translate("Accessibility", "О программе"));
}
