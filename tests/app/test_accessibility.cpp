// The trainer as a screen reader sees it, through Qt's accessibility
// interfaces: every control's role, name, value and states; actions that
// click as the pointer does; the events a change raises.

#include "tests/app/AppFixture.h"

#include "app/AboutWindow.h"
#include "app/Accessibility.h"
#include "platform/ui/Accessible.h"
#include "tests/support/ShownForm.h"

#include <QAccessible>

using namespace app_fixture;

namespace {

// The trainer as a screen reader finds it: the program's title and
// factory, every event it raises recorded.
class AccessibilityTest : public AppTest {
protected:
    // Held in an optional so that one test can destroy the recorder, leaving nobody listening, and
    // then build it again.
    std::optional<TAccessibleEventRecorder> recorder{std::in_place};
    QString previousTitle;

    // Saves the application title before setting the test's own title; TearDown puts the old one
    // back so later tests see it unchanged.
    void SetUp() override
    {
        InstallAccessibility();
        previousTitle = Application->Title();
        Application->SetTitle(QStringLiteral("Ладотон"));
    }

    void TearDown() override { Application->SetTitle(previousTitle); }

    static QAccessibleInterface* Of(QObject* o)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        // EXPECT rather than ASSERT, because an ASSERT cannot return a value from this function. A
        // null interface is still returned, so callers check it.
        EXPECT_NE(i, nullptr);
        return i;
    }

    // Presses through the action interface, then lets the posted click run.
    static void Press(QObject* o)
    {
        QAccessibleInterface* i = Of(o);
        ASSERT_NE(i->actionInterface(), nullptr);
        // A failed ASSERT here returns from Press only, not from the calling test.
        ASSERT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        RunPosted();
    }

    static void RunPosted()
    {
        // Five rounds, so that events posted by handlers of posted events also run. A longer chain
        // would stay queued.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Dereferences the recorder, so it must not be called while the recorder is reset.
    int EventsOf(QObject* o, QAccessible::Event type) const { return recorder->Count(o, type); }

    static QString Describe(QObject* o)
    {
        // Unlike Of, this does not check for a null interface.
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Description);
    }
};

struct ControlRow {
    const char* what;
    std::function<QObject*(TMainWindow&)> control;
    QAccessible::Role role;
    QString name;
    // A null name is skipped too. The description is always compared, and an empty literal expects
    // an empty text.
    QString value;  // null: not checked
    QString description;
    bool readOnly;
};

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowHasItsRoleNameValueAndDescription)
{
    Create();
    ShowActive();
    const QString none = QStringLiteral("нет ответа");
    const ControlRow rows[] = {
        {"main window", [](TMainWindow& f) { return &f; }, QAccessible::Window, QStringLiteral("Ладотон"), QString(),
         QStringLiteral("Тренажёр слуха: клавиши одной октавы, выбор упражнения, настройки и ответы"), false},
        {"white key", [](TMainWindow& f) { return f.Controls().noteKeys[0]; }, QAccessible::Button,
         QStringLiteral("ДО"), QString(), "", false},
        {"black key", [](TMainWindow& f) { return f.Controls().noteKeys[1]; }, QAccessible::Button,
         QStringLiteral("ДО #"), QString(), "", false},
        {"octave up", [](TMainWindow& f) { return f.Controls().octaveUp; }, QAccessible::Button,
         QStringLiteral("ОКТАВА ВВЕРХ"), QString(), "", false},
        {"octave down", [](TMainWindow& f) { return f.Controls().octaveDown; }, QAccessible::Button,
         QStringLiteral("ОКТАВА ВНИЗ"), QString(), "", false},
        {"exit", [](TMainWindow& f) { return f.Controls().quitButton; }, QAccessible::Button, QStringLiteral("X"),
         QString(), QStringLiteral("Выход"), false},
        {"about", [](TMainWindow& f) { return f.Controls().aboutButton; }, QAccessible::Button, QStringLiteral("?"),
         QString(), QStringLiteral("О программе"), false},
        {"start", [](TMainWindow& f) { return f.Controls().startButton; }, QAccessible::Button,
         QStringLiteral("ЗАПУСТИТЬ"), QString(), "", false},
        {"selector", [](TMainWindow& f) { return f.Controls().exerciseSelector; }, QAccessible::ComboBox,
         QStringLiteral("Упражнение \"ноты\""), QStringLiteral("Упражнение \"ноты\""), "", false},
        {"note count", [](TMainWindow& f) { return f.Controls().noteCount; }, QAccessible::SpinBox,
         QStringLiteral("Количество нот"), QStringLiteral("1"), "", false},
        {"pause", [](TMainWindow& f) { return f.Controls().pause; }, QAccessible::SpinBox, QStringLiteral("Пауза"),
         QStringLiteral("100"), "", false},
        {"instructions", [](TMainWindow& f) { return f.Controls().instructions; }, QAccessible::EditableText,
         QStringLiteral("Инструкция"), QString(), "", true},
        {"octave", [](TMainWindow& f) { return f.Controls().octaveLabel; }, QAccessible::StaticText,
         QStringLiteral("первая октава"), QString(), "", false},
        {"status", [](TMainWindow& f) { return f.Controls().statusLine; }, QAccessible::StaticText, kStatusOpened,
         QString(), "", false},
        {"first lamp", [](TMainWindow& f) { return f.Controls().answerLamps[0]; }, QAccessible::StaticText,
         QStringLiteral("Ответ 1"), none, none, false},
        {"last lamp", [](TMainWindow& f) { return f.Controls().answerLamps[9]; }, QAccessible::StaticText,
         QStringLiteral("Ответ 10"), none, none, false},
    };
    for (const ControlRow& r : rows) {
        SCOPED_TRACE(r.what);
        // An ASSERT inside the loop ends the whole test at the first control without an interface.
        QAccessibleInterface* i = Of(r.control(*form));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), r.role);
        if (!r.name.isNull()) {
            EXPECT_EQ(i->text(QAccessible::Name), r.name);
        }
        if (!r.value.isNull()) {
            EXPECT_EQ(i->text(QAccessible::Value), r.value);
        }
        EXPECT_EQ(i->text(QAccessible::Description), r.description);
        // Only the instructions memo is read-only. None of the listed controls may report itself
        // as checkable.
        EXPECT_EQ(i->state().readOnly, r.readOnly);
        EXPECT_FALSE(i->state().checkable);
    }
    // The memo's value is trimmed before it is compared with kNoteText, so whitespace at either
    // end does not count.
    EXPECT_EQ(Of(form->Controls().instructions)->text(QAccessible::Value).trimmed(), kNoteText);
}

TEST_F(AccessibilityTest, SpinBoxesAndTheSelectorOfferTheirRangeAndItems)
{
    Create();
    ShowActive();
    struct SpinRow {
        TFlatSpinEditInteger* spin;
        int value, min, max;
    } spins[] = {{form->Controls().noteCount, 1, 1, 10}, {form->Controls().pause, 100, 10, 500}};
    for (const SpinRow& r : spins) {
        QAccessibleValueInterface* v = Of(r.spin)->valueInterface();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->currentValue().toInt(), r.value);
        EXPECT_EQ(v->minimumValue().toInt(), r.min);
        EXPECT_EQ(v->maximumValue().toInt(), r.max);
    }

    // The arrows step the value as a click on them does.
    QAccessibleInterface* up = Of(form->Controls().pause->SpinButton()->UpButton());
    QAccessibleInterface* down = Of(form->Controls().pause->SpinButton()->DownButton());
    EXPECT_EQ(up->text(QAccessible::Name), QStringLiteral("Больше"));
    EXPECT_EQ(down->text(QAccessible::Name), QStringLiteral("Меньше"));
    Press(form->Controls().pause->SpinButton()->UpButton());
    // One press on the up arrow takes the pause from 100 to 101; two presses down then take it to
    // 99.
    EXPECT_EQ(form->Controls().pause->Value(), 101);
    Press(form->Controls().pause->SpinButton()->DownButton());
    Press(form->Controls().pause->SpinButton()->DownButton());
    EXPECT_EQ(form->Controls().pause->Value(), 99);

    // A value set by a screen reader is limited like any other and raises
    // the count's handler.
    Of(form->Controls().noteCount)->valueInterface()->setCurrentValue(50);
    RunPosted();
    EXPECT_EQ(form->Controls().noteCount->Value(), 10);
    EXPECT_TRUE(form->Controls().answerLamps[9]->Visible());

    QAccessibleInterface* combo = Of(form->Controls().exerciseSelector);
    // Two items, each of which must report its index and its parent so a reader can move between
    // them.
    ASSERT_EQ(combo->childCount(), 2);
    EXPECT_EQ(combo->child(0)->text(QAccessible::Name), QStringLiteral("Упражнение \"ноты\""));
    EXPECT_EQ(combo->child(1)->text(QAccessible::Name), QStringLiteral("Упражнение \"интервалы\""));
    EXPECT_TRUE(combo->child(0)->state().selected);
    EXPECT_FALSE(combo->child(1)->state().selected);
    EXPECT_EQ(combo->indexOfChild(combo->child(1)), 1);
    EXPECT_EQ(combo->child(1)->parent(), combo);

    // Choosing an item is the user's choice: the selector's handler runs.
    combo->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    RunPosted();
    EXPECT_EQ(form->Controls().exerciseSelector->ItemIndex(), 1);
    EXPECT_EQ(MemoText(), kIntervText);
    EXPECT_FALSE(form->Controls().noteCountPanel->Visible());
    EXPECT_EQ(combo->text(QAccessible::Value), QStringLiteral("Упражнение \"интервалы\""));
    // The count's panel is hidden now: its spin box takes no value.
    Of(form->Controls().noteCount)->valueInterface()->setCurrentValue(3);
    RunPosted();
    EXPECT_EQ(form->Controls().noteCount->Value(), 10);
}

TEST_F(AccessibilityTest, TheDialogAndTheAboutWindowAreNamedAndDescribed)
{
    Create();
    // The About window is never shown, yet its name and descriptions must still be readable.
    TAboutWindow about(nullptr);
    struct Row {
        QObject* control;
        QString name, description;
    } rows[] = {
        {dialog.get(), QStringLiteral("Ладотон"), QStringLiteral("Сколько полутонов между двумя нотами?")},
        {&about, QStringLiteral("Ладотон"), QStringLiteral("О программе")},
        {dialog->Controls().replayButton, QStringLiteral("ПРОСЛУШАТЬ ЕЩЕ РАЗ"), QString()},
        {dialog->Controls().answerButtons[0], QStringLiteral("1"), QStringLiteral("1 полутон")},
        {dialog->Controls().answerButtons[1], QStringLiteral("2"), QStringLiteral("2 полутона")},
        {dialog->Controls().answerButtons[2], QStringLiteral("3"), QStringLiteral("3 полутона")},
        {dialog->Controls().answerButtons[3], QStringLiteral("4"), QStringLiteral("4 полутона")},
        {about.Controls().okButton, QStringLiteral("OK"), QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        QAccessibleInterface* i = Of(r.control);
        EXPECT_EQ(i->text(QAccessible::Name), r.name);
        EXPECT_EQ(i->text(QAccessible::Description), r.description);
    }
    QAccessibleInterface* memo = Of(about.Controls().text);
    EXPECT_TRUE(memo->state().readOnly);
    ASSERT_NE(memo->textInterface(), nullptr);
    // The memo's text interface, read from 0 to its character count, equals AboutLines joined by
    // newlines.
    EXPECT_EQ(memo->textInterface()->text(0, memo->textInterface()->characterCount()),
              TAboutWindow::AboutLines().join(QLatin1Char('\n')));
}

TEST_F(AccessibilityTest, PressingAKeyPlaysItsNoteAndAnswersTheExercise)
{
    Create();
    ShowActive();
    form->Controls().noteCount->SetValue(2);
    Press(form->Controls().startButton);
    ASSERT_TRUE(form->Notes().Active());
    ASSERT_EQ(form->Notes().Targets().size(), 2u);
    const std::array<TfcShapeBtn*, 12>& bySemitone = form->Controls().noteKeys;
    const int right = form->Notes().Targets()[0];
    // One semitone above the second target, wrapped modulo 12, so it never equals that target: a
    // target of 11 gives 0.
    const int wrong = (form->Notes().Targets()[1] + 1) % 12;
    const std::size_t played = NotesPlayed().size();
    TShape* lamp1 = form->Controls().answerLamps[0];

    Press(bySemitone[right]);
    ASSERT_EQ(NotesPlayed().size(), played + 1);
    // A key plays note 48 plus its semitone index.
    EXPECT_EQ(NotesPlayed().back(), 48 + right);
    EXPECT_EQ(Describe(lamp1), QStringLiteral("верно"));
    EXPECT_EQ(EventsOf(lamp1, QAccessible::DescriptionChanged), 1);

    Press(bySemitone[wrong]);
    EXPECT_EQ(NotesPlayed().back(), 48 + wrong);
    // The last answer ends the exercise: its box, then every lamp back to none.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(form->Notes().Active());
    EXPECT_EQ(Describe(lamp1), QStringLiteral("нет ответа"));
    EXPECT_EQ(Describe(form->Controls().answerLamps[1]), QStringLiteral("нет ответа"));
    // Two changes for the second lamp: first set to wrong, then reset to no answer.
    EXPECT_EQ(EventsOf(form->Controls().answerLamps[1], QAccessible::DescriptionChanged), 2);  // red, then reset
}

// A clock whose sleeps keep the event loop turning, as the real one does
// while the notes play.
class TTurningClock : public IClock {
public:
    TTurningClock() = default;
    TTurningClock(const TTurningClock&) = delete;
    // Copies are deleted because installed_ ties this particular object to Clock.
    TTurningClock& operator=(const TTurningClock&) = delete;

    std::function<void()> duringSleep;
    void Sleep(unsigned) override
    {
        if (duringSleep)
            duringSleep();
        // Turns the event loop like a real sleep during playback, so a press posted from
        // duringSleep can run mid-tune.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool QueryPerformanceCounter(std::int64_t& count) override
    {
        // A fixed counter and a zero tick count keep anything timed from them constant.
        count = 12345;
        return true;
    }
    std::uint32_t GetTickCount() override { return 0; }

private:
    // Built from Clock and this object and kept for the object's lifetime, so the exercise sleeps
    // through this clock.
    TServiceScope<IClock> installed_{Clock, *this};
};

TEST_F(AccessibilityTest, AKeyPressedWhileTheNotesPlayWaitsUntilTheyHaveEnded)
{
    Create();
    ShowActive();
    form->Controls().noteCount->SetValue(2);
    TTurningClock turning;
    std::vector<std::size_t> notesAtEachSleep;
    // At the first sleep, after the first note, key 0 is pressed through its action. The sizes
    // seen at the two sleeps, 1 and then 2, show that the press played nothing while the tune was
    // still playing.
    turning.duringSleep = [&] {
        notesAtEachSleep.push_back(NotesPlayed().size());
        if (notesAtEachSleep.size() == 1)
            Of(form->Controls().noteKeys[0])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    ClickCentre(form->Controls().startButton);
    // Nothing was answered while the second note was still to come.
    EXPECT_EQ(notesAtEachSleep, (std::vector<std::size_t>{1, 2}));
    // When the start click returns, no answer has been taken yet.
    EXPECT_EQ(form->Notes().AnswerIndex(), 0);

    RunPosted();
    // The waiting press runs once the notes have ended. Key 0's note 48 is played third and judged
    // as the first answer.
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{48 + form->Notes().Targets()[0], 48 + form->Notes().Targets()[1], 48}));
    EXPECT_EQ(form->Notes().AnswerIndex(), 1);
    EXPECT_EQ(Describe(form->Controls().answerLamps[0]),
              QString::fromUtf8(form->Notes().Targets()[0] == 0 ? "верно" : "неверно"));
}

TEST_F(AccessibilityTest, AnswerLampsFollowEveryJudgement)
{
    Create();
    ShowActive();
    form->Controls().noteCount->SetValue(3);
    ClickCentre(form->Controls().startButton);
    ASSERT_EQ(form->Notes().Targets().size(), 3u);
    // Answers are given straight to Notes: the first is right, the second is off by one semitone,
    // and the third stays unanswered.
    form->Notes().Answer(form->Notes().Targets()[0], TInput::Mouse);
    form->Notes().Answer((form->Notes().Targets()[1] + 1) % 12, TInput::Mouse);
    const char* expected[] = {"верно", "неверно", "нет ответа"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Describe(form->Controls().answerLamps[i]), QString::fromUtf8(expected[i])) << i;
    EXPECT_EQ(AnswerStateOf(*form->Controls().answerLamps[0]), TAnswerState::Right);
}

// Globals, because the factory is a plain function pointer that carries no context.
int g_queries = 0;
QObject* g_watched = nullptr;
QAccessibleInterface* CountQueries(const QString&, QObject* o)
{
    // Counts only queries for the watched label. It returns nullptr, so this factory never makes
    // an interface.
    g_queries += o == g_watched;
    return nullptr;
}

TEST_F(AccessibilityTest, LabelsAnnounceEveryNewTextAndOnlyNewText)
{
    Create();
    struct Row {
        const char* what;
        QString text;
        int expectedEvents;
    } rows[] = {
        {"new text", QStringLiteral("Запущено упражнение \"ноты\""), 1},
        {"same text", QStringLiteral("Запущено упражнение \"ноты\""), 0},
        {"another text", QStringLiteral("Упражнение \"ноты\" закончено"), 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared per row so each count covers one SetCaption only; the second row repeats the
        // first text and must raise nothing.
        recorder->events.clear();
        form->Controls().statusLine->SetCaption(r.text);
        EXPECT_EQ(EventsOf(form->Controls().statusLine, QAccessible::NameChanged), r.expectedEvents);
        EXPECT_EQ(int(recorder->events.size()), r.expectedEvents);
        EXPECT_EQ(Of(form->Controls().statusLine)->text(QAccessible::Name), r.text);
    }

    // With nobody listening a new text makes no interface and sends nothing.
    recorder.reset();
    ASSERT_FALSE(QAccessible::isActive());
    TLabel quiet(nullptr);
    g_watched = &quiet;
    QAccessible::installFactory(&CountQueries);
    quiet.SetCaption(QStringLiteral("Открывается устройство MIDI"));
    QAccessible::removeFactory(&CountQueries);
    g_watched = nullptr;
    EXPECT_EQ(g_queries, 0);
    // The recorder is restored before ShowActive so the octave check below is recorded.
    recorder.emplace();

    // The octave arrows rename the octave label.
    ShowActive();
    recorder->events.clear();
    // One press on octave up renames the label from the first octave to the second and raises
    // exactly one NameChanged.
    Press(form->Controls().octaveUp);
    EXPECT_EQ(form->Controls().octaveLabel->Caption(), QStringLiteral("вторая октава"));
    EXPECT_EQ(EventsOf(form->Controls().octaveLabel, QAccessible::NameChanged), 1);
}

TEST_F(AccessibilityTest, DisabledOrHiddenControlsRefuseActions)
{
    Create();
    ShowActive();
    int clicks = 0;
    form->Controls().startButton->OnClick = [&](TComponent*) { ++clicks; };
    form->Controls().noteKeys[0]->OnClick = [&](TComponent*) { ++clicks; };
    // One control is disabled and the other hidden. Both refuse the press, so no handler runs and
    // no note plays.
    form->Controls().startButton->SetEnabled(false);
    form->Controls().noteKeys[0]->SetVisible(false);
    Press(form->Controls().startButton);
    Press(form->Controls().noteKeys[0]);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(NotesPlayed().empty());

    // Refused as well when it goes away between the request and its turn.
    form->Controls().startButton->SetEnabled(true);
    // The request is made while the button is enabled, but the button is disabled before the
    // posted click runs. The state is therefore checked when the click runs, not when it is asked
    // for.
    Of(form->Controls().startButton)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    form->Controls().startButton->SetEnabled(false);
    RunPosted();
    EXPECT_EQ(clicks, 0);
}

TEST_F(AccessibilityTest, AModalWindowHoldsActionsAwayFromTheOthers)
{
    Create();
    ShowActive();
    TAboutWindow about(nullptr);
    // "?" is pointed at this About window, so the modal checks below see it.
    form->SetAboutWindow(&about);
    bool ranModal = false;
    // 99 is only a start value that cannot pass the check for 0 if the callback never runs.
    std::size_t notesWhileModal = 99;
    // "?" opens the About window modally; its OK closes it, and meanwhile
    // the keys of the main window take no action.
    Of(form->Controls().aboutButton)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press above only posts the opening. RunPosted opens the modal loop, and the callback
    // runs inside it.
    WhenModal([&] {
        ranModal = true;
        EXPECT_TRUE(about.Modal());
        Press(form->Controls().noteKeys[0]);
        notesWhileModal = NotesPlayed().size();
        Press(about.Controls().okButton);
    });
    RunPosted();
    EXPECT_TRUE(ranModal);
    // The key pressed while the About window was modal played no note.
    EXPECT_EQ(notesWhileModal, 0u);
    EXPECT_FALSE(about.Modal());
    EXPECT_FALSE(about.Visible());
    EXPECT_EQ(Of(about.Controls().okButton)->role(), QAccessible::Button);
}

// A press through the action is a mouse click: the same latching, the same
// modal result, OnClick the same number of times.
struct ClickRow {
    const char* what;
    int groupIndex;
    bool allowAllUp;
    bool downBefore;
};

template <class TBtn>
void ExpectPressEqualsClick(const ClickRow& r, const std::function<void(ShownForm&, TBtn*)>& mouseClick,
                            const std::function<void(TBtn*)>& press)
{
    // The state of one button after a single click, compared between mouse and action.
    struct Outcome {
        bool down;
        int modalResult;
        int clicks;
        bool checked;
    };
    // Each run builds a fresh form with two buttons sharing one group index and all-up setting, so
    // latching and group release act as on a real form.
    auto run = [&](bool byAction) {
        ShownForm f(200, 100);
        TBtn* b = f.Add<TBtn>(10, 10, 80, 40);
        TBtn* sibling = f.Add<TBtn>(100, 10, 80, 40);
        for (TBtn* x : {b, sibling}) {
            x->SetGroupIndex(r.groupIndex);
            x->SetAllowAllUp(r.allowAllUp);
        }
        b->SetCaption(QStringLiteral("Кнопка"));
        // Giving the button mrOk lets a click set the form's ModalResult.
        b->SetModalResult(mrOk);
        if (r.downBefore)
            b->SetDown(true);
        f.Show();
        int clicks = 0;
        b->OnClick = [&](TComponent*) {
            // The modal result is given before OnClick runs.
            EXPECT_EQ(f.form.ModalResult(), mrOk);
            ++clicks;
        };
        if (byAction)
            press(b);
        else
            mouseClick(f, b);
        // Checked is read from the accessible state, so the test can compare it with Down.
        const bool checked = QAccessible::queryAccessibleInterface(b)->state().checked;
        return Outcome{b->Down(), f.form.ModalResult(), clicks, checked};
    };
    const Outcome mouse = run(false);
    const Outcome action = run(true);
    EXPECT_EQ(action.down, mouse.down);
    EXPECT_EQ(action.modalResult, mouse.modalResult);
    // Each way must run OnClick exactly once, and the action's checked state must mirror the
    // button's Down.
    EXPECT_EQ(action.clicks, 1);
    EXPECT_EQ(mouse.clicks, 1);
    EXPECT_EQ(action.checked, action.down);
}

TEST_F(AccessibilityTest, PressClicksLikeTheMouseForEveryButtonFamily)
{
    // Group 0 is a plain button. In group 1: an up button, a down button that all-up lets release,
    // and a down button that must stay down.
    const ClickRow rows[] = {
        {"plain", 0, false, false},
        {"group, up", 1, false, false},
        {"group, down, all-up allowed", 1, true, true},
        {"group, down, stays down", 1, false, true},
    };
    // A generic lambda, so the same press converts to the std::function for both button types.
    auto press = [](auto* b) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
        EXPECT_EQ(i->role(), QAccessible::Button);
        EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Кнопка"));
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        RunPosted();
    };
    for (const ClickRow& r : rows) {
        SCOPED_TRACE(r.what);
        {
            SCOPED_TRACE("shaped");
            ExpectPressEqualsClick<TfcShapeBtn>(
                r,
                [](ShownForm& f, TfcShapeBtn* b) {
                    // The shaped button is clicked through the form's window handle at its centre
                    // mapped to form coordinates; the flat button is clicked on itself.
                    const QPoint c = b->mapTo(&f.form, QPoint(b->width() / 2, b->height() / 2));
                    QTest::mouseClick(f.form.windowHandle(), Qt::LeftButton, Qt::NoModifier, c);
                },
                press);
        }
        {
            SCOPED_TRACE("flat");
            ExpectPressEqualsClick<TFlatSpeedButton>(
                r,
                [](ShownForm&, TFlatSpeedButton* b) {
                    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
                },
                press);
        }
    }
    // A down button in group 2 must report itself both checkable and checked.
    QAccessibleInterface* latched = nullptr;
    ShownForm f(100, 100);
    auto* b = f.Add<TFlatSpeedButton>(0, 0, 50, 20);
    b->SetGroupIndex(2);
    b->SetDown(true);
    latched = QAccessible::queryAccessibleInterface(b);
    EXPECT_TRUE(latched->state().checkable);
    EXPECT_TRUE(latched->state().checked);
}

}  // namespace
