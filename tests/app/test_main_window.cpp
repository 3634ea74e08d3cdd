/*
 * Drives the trainer's main window end to end through the AppTest fixture. Each test calls
 * Create() to build the form over the fixture's recording MIDI output, scripted message boxes and
 * fake clock. It then acts through typed text, clicks at window coordinates or direct control
 * calls. Results are read back from the sent MIDI messages, the box requests, the clock's recorded
 * sleeps, and the controls' captions, colours and visibility. Tests that rebuild the form in a
 * loop drop dialog, form and midi before Create(). A swapped MIDI factory, exit handler or about
 * window is put back before its test ends.
 */
#include "tests/app/AppFixture.h"

#include "app/MidiKeys.h"
#include "app/Trainer.h"

using namespace app_fixture;

namespace {

// --- Start-up

struct StartUpRow {
    const char* name;
    // The result the fixture's MIDI device reports when the window opens it at start-up.
    MMRESULT openResult;
    // When true, the open factory throws instead of returning, so an exception is reported much
    // like an error code.
    bool throws;
    QString boxText;  // empty: no box
    QString status;
};

TEST_F(AppTest, StartUpWithEveryOutcomeOfTheDeviceOpening)
{
    // A thrown exception shows the generic Russian message, while each error code shows its own
    // text. Every failing row ends with the not-opened status, but the rest of the window is still
    // set up.
    const StartUpRow rows[] = {
        {"opens", MMSYSERR_NOERROR, false, QString(), kStatusOpened},
        {"no device", MIDIERR_NODEVICE, false, QStringLiteral("\tNo MIDI port was found. "), kStatusNotOpened},
        {"general error", MMSYSERR_BADDEVICEID, false, QStringLiteral(" Unknown error"), kStatusNotOpened},
        {"throws", MMSYSERR_NOERROR, true, QStringLiteral("неизвестная ошибка MIDI"), kStatusNotOpened},
    };
    for (const StartUpRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Boxes and objects left by the previous row are dropped, and midi is rebuilt with this
        // row's open result, so Create() opens a fresh device.
        boxes.boxes.clear();
        dialog.reset();
        form.reset();
        midi.reset();
        midi.emplace(r.openResult);
        // The factory is replaced only around Create() and restored straight after, so the later
        // steps and rows use the fixture's normal one.
        TMidiOutFactory previous;
        if (r.throws)
            previous = SetMidiOutFactory([]() -> TMidiOutOpening { throw std::runtime_error("driver fault"); });
        Create();
        if (r.throws)
            SetMidiOutFactory(previous);

        if (r.boxText.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].kind, TMessageBoxKind::Plain);
            EXPECT_EQ(boxes.boxes[0].text, r.boxText);
            EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Ошибка!"));
        }
        EXPECT_EQ(form->Controls().statusLine->Caption(), r.status);
        // MidiOpened() must agree with the status line: true only for the opened caption.
        EXPECT_EQ(form->MidiOpened(), r.status == kStatusOpened);
        EXPECT_EQ(form->Octave(), 4);
        EXPECT_EQ(form->Controls().octaveLabel->Caption(), QStringLiteral("первая октава"));
        EXPECT_EQ(form->Controls().exerciseSelector->ItemIndex(), 0);
        EXPECT_TRUE(form->Controls().noteCountPanel->Visible());
        // The ten lamps sit 30 pixels apart from x = 169, so lamp 3 is at 169 + 90 = 259. Only
        // lamp 0 shows, as with a note count of one in the note-count test below.
        for (int i = 0; i < 10; ++i) {
            ASSERT_NE(form->Controls().answerLamps[i], nullptr);
            EXPECT_EQ(form->Controls().answerLamps[i]->Visible(), i == 0) << i;
            EXPECT_EQ(form->Controls().answerLamps[i]->Left(), 169 + 30 * i);
            EXPECT_EQ(form->Controls().answerLamps[i]->Brush().Color(), clBtnFace);
        }
        // The keys work either way (at full velocity); without a device they
        // are silent.
        Type(QStringLiteral("z"));
        // 0x007F3090 is a MIDI note-on: status 0x90, note 0x30 = 48 (z in octave 4), velocity 0x7F
        // = 127. LastMessage holds it even when no device was opened.
        EXPECT_EQ(form->LastMessage(), 0x007F3090u);
    }
}

TEST_F(AppTest, MissingInstructionsAreReportedAndTheRestStartsAnyway)
{
    Create(NoteFile::Missing);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, TMessageBoxKind::Error);
    // Only the start of the error text is checked: the quoted path of the missing file. Anything
    // after it may vary.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Cannot open file \"%1\"").arg(dir.filePath("note.txt"))))
        << boxes.boxes[0].text.toStdString();
    // The memo keeps the text it had before loading.
    EXPECT_EQ(MemoText(), QStringLiteral("FlatMemo1"));
    EXPECT_EQ(form->Controls().statusLine->Caption(), kStatusOpened);
    EXPECT_EQ(form->Controls().octaveLabel->Caption(), QStringLiteral("первая октава"));
    EXPECT_EQ(form->Controls().exerciseSelector->ItemIndex(), 0);
    EXPECT_TRUE(form->Controls().answerLamps[0]->Visible());

    // The notes exercise still runs.
    ClickCentre(form->Controls().startButton);
    EXPECT_TRUE(form->Notes().Active());
    // LetterFor gives the keyboard letter for a semitone 0..11. One right answer ends the one-note
    // run, so its result box comes second, after the load error.
    Type(QString(LetterFor(form->Notes().Targets()[0])));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Угадано 1 из 1"));
}

// --- Keys

TEST_F(AppTest, TypedLettersAndClickedKeysPlayTheirNotes)
{
    Create();
    ShowActive();
    // Latin letters and the Cyrillic letters on the same keys play alike in either case. Letters
    // outside the map, digits, other symbols and any letter held with Ctrl or Alt play nothing.
    struct Row {
        const char* typed;
        Qt::KeyboardModifiers mods;
        // Notes in the order sent. Octave 4 puts semitone 0 at note 48, so z is 48 and m (semitone
        // 11) is 59.
        std::vector<int> notes;
    } rows[] = {
        {"z", Qt::NoModifier, {48}},
        {"я", Qt::NoModifier, {48}},
        {"Я", Qt::NoModifier, {48}},
        {"J", Qt::NoModifier, {58}},
        {"о", Qt::NoModifier, {58}},
        {"m", Qt::NoModifier, {59}},
        {"f", Qt::NoModifier, {}},
        {"A", Qt::NoModifier, {}},
        {"7", Qt::NoModifier, {}},
        {"€", Qt::NoModifier, {}},
        {"z", Qt::ControlModifier, {}},
        {"x", Qt::AltModifier, {}},
        // Auto-repeat: each character plays once.
        {"xxx", Qt::NoModifier, {50, 50, 50}},
    };
    for (const Row& r : rows) {
        // Cleared per row, so NotesPlayed holds only this row's notes.
        midi->Clear();
        Type(QString::fromUtf8(r.typed), r.mods);
        EXPECT_EQ(NotesPlayed(), r.notes) << r.typed;
    }
    // With the mouse: the key under the pointer, shapes deciding where the
    // rectangles of a light and a dark key overlap.
    midi->Clear();
    // The points are window coordinates. The second lands where a light key's rectangle and a dark
    // key's overlap, and the dark key's shape takes it, giving 49 rather than a light note.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(552 + 37, 340 + 75));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(67 + 37, 240 + 75));
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{59, 49}));
    // 0x3B = 59 at velocity 0x7F: a click plays at full velocity like a key press.
    EXPECT_EQ(midi->Messages().front(), 0x007F3B90u);
}

TEST_F(AppTest, OctaveArrowsStopSilentlyAtBothEnds)
{
    Create();
    ShowActive();
    // Points inside the down and up arrows, written as the arrow's position plus an offset into
    // it.
    const QPoint down(8 + 40, 208 + 16), up(496 + 96, 208 + 16);
    midi->Clear();
    // Six clicks from octave 4 would reach -2, and the octave stops at 0. Ten clicks up from 0
    // stop at 8.
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, down);
    EXPECT_EQ(form->Octave(), 0);
    EXPECT_EQ(form->Controls().octaveLabel->Caption(), QStringLiteral("субконтроктава"));
    Type(QStringLiteral("z"));
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(form->Octave(), 8);
    EXPECT_EQ(form->Controls().octaveLabel->Caption(), QStringLiteral("пятая октава"));
    Type(QStringLiteral("m"));
    // The arrows themselves play nothing.
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{0, 107}));
    // 0x6B = 107, again at velocity 0x7F.
    EXPECT_EQ(midi->Messages().back(), 0x007F6B90u);
}

// --- Notes exercise

struct NotesRow {
    int count;
    int wrongAt;  // -1: every answer right
    // The text and caption expected on the result box that ends the run.
    const char* text;
    const char* caption;
};

TEST_F(AppTest, NotesExerciseEndsWithItsBoxThenResets)
{
    Create();
    // Three answers all right bring the congratulation caption. One or two right, or ten with one
    // miss, get the "Угадано n из m" count under "Результат".
    const NotesRow rows[] = {
        {1, -1, "Угадано 1 из 1", "Результат"},
        {2, -1, "Угадано 2 из 2", "Результат"},
        {3, -1, "Вы угадали всю последовательность", "Поздравляем!"},
        {10, 4, "Угадано 9 из 10", "Результат"},
    };
    for (const NotesRow& r : rows) {
        SCOPED_TRACE(r.count);
        boxes.boxes.clear();
        clock.sleeps.clear();
        midi->Clear();
        clock.performanceCount += 7;
        form->Controls().noteCount->SetValue(r.count);
        ClickCentre(form->Controls().startButton);

        ASSERT_TRUE(form->Notes().Active());
        EXPECT_FALSE(form->Controls().startButton->Enabled());
        EXPECT_EQ(form->Controls().statusLine->Caption(), QStringLiteral("Запущено упражнение \"ноты\""));
        // Playback sleeps once per note, 1000 ms each here, all before the start click returns.
        EXPECT_EQ(clock.sleeps, std::vector<unsigned>(std::size_t(r.count), 1000u));
        ASSERT_EQ(int(form->Notes().Targets().size()), r.count);
        std::vector<int> expectedNotes;
        for (int t : form->Notes().Targets())
            expectedNotes.push_back(48 + t);
        EXPECT_EQ(NotesPlayed(), expectedNotes);

        std::vector<TColor> colours;
        // The callback runs while the result box is up. It records the lamp colours at that moment
        // and checks the run is still active, because both are reset once the box closes.
        boxes.onShow = [&](const TMessageBoxRequest&) {
            for (TShape* s : form->Controls().answerLamps)
                colours.push_back(s->Brush().Color());
            EXPECT_TRUE(form->Notes().Active());
        };
        for (int i = 0; i < r.count; ++i)
            Type(QString(
                LetterFor(i == r.wrongAt ? (form->Notes().Targets()[i] + 1) % 12 : form->Notes().Targets()[i])));
        boxes.onShow = nullptr;

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(r.text));
        EXPECT_EQ(boxes.boxes[0].caption, QString::fromUtf8(r.caption));
        ASSERT_EQ(colours.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            // For count 10 and wrongAt 4, lamp 4 is red and the other nine green. Lamps at or past
            // the count keep clBtnFace.
            const TColor expected = i >= r.count ? clBtnFace : i == r.wrongAt ? clRed : clGreen;
            EXPECT_EQ(colours[i], expected) << i;
            // After the box closes, every lamp is back to clBtnFace.
            EXPECT_EQ(form->Controls().answerLamps[i]->Brush().Color(), clBtnFace) << i;
        }
        EXPECT_FALSE(form->Notes().Active());
        EXPECT_TRUE(form->Controls().startButton->Enabled());
        EXPECT_EQ(form->Controls().statusLine->Caption(), QStringLiteral("Упражнение \"ноты\" закончено"));
        // Outside an exercise a key only sounds.
        Type(QStringLiteral("z"));
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(form->Controls().answerLamps[0]->Brush().Color(), clBtnFace);
    }
}

TEST_F(AppTest, NoteCountShowsThatManyIndicators)
{
    Create();
    for (int n : {10, 3, 1, 7}) {
        form->Controls().noteCount->SetValue(n);
        // OnChange is invoked explicitly after SetValue, with the spin control as sender, to run
        // the lamp update.
        form->Controls().noteCount->OnChange(form->Controls().noteCount);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(form->Controls().answerLamps[i]->Visible(), i < n) << n << " " << i;
    }
}

TEST_F(AppTest, SelectorSwitchesInstructionsAndTheNoteCountGroup)
{
    Create();
    EXPECT_EQ(MemoText(), kNoteText);
    // Index 1 is the intervals exercise: it hides the note-count group and shows the intervals
    // instructions.
    SelectExercise(1);
    EXPECT_FALSE(form->Controls().noteCountPanel->Visible());
    EXPECT_EQ(MemoText(), kIntervText);
    SelectExercise(0);
    EXPECT_TRUE(form->Controls().noteCountPanel->Visible());
    // Back on the notes exercise, the group and lamp 0 show again.
    EXPECT_TRUE(form->Controls().answerLamps[0]->Visible());
    EXPECT_EQ(MemoText(), kNoteText);
}

TEST_F(AppTest, QuitDuringAnExerciseEndsAtOnceWithoutABox)
{
    Create();
    std::vector<int> exits;
    // The handler records exit codes instead of ending the test process. The previous one is put
    // back after the quit click.
    auto previous = Application->SetExitHandler([&](int code) { exits.push_back(code); });
    form->Controls().noteCount->SetValue(5);
    ClickCentre(form->Controls().startButton);
    // One answer of five is given, so the run is still going when quit is clicked.
    Type(QStringLiteral("z"));
    ClickCentre(form->Controls().quitButton);
    Application->SetExitHandler(previous);
    EXPECT_EQ(exits, std::vector<int>{0});
    // Quit ends with code 0 and no result box, although the run was unfinished.
    EXPECT_TRUE(boxes.boxes.empty());
}

// A clock that asks the program to end during its first sleep.
class EndingClock : public TFakeClock {
public:
    void Sleep(unsigned ms) override
    {
        // An empty sleeps list means this is the first sleep, so Terminate is asked for only once.
        // The sleep is then recorded as usual.
        if (sleeps.empty())
            Application->Terminate();
        TFakeClock::Sleep(ms);
    }
};

TEST_F(AppTest, AProgramAskedToEndDuringAPlaybackPlaysNoMoreNotes)
{
    struct Row {
        const char* what;
        int exercise;
    } rows[] = {{"notes", 0}, {"intervals", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The previous row's dialog and form are dropped before a fresh window is built.
        dialog.reset();
        form.reset();
        Create();
        std::vector<int> exits;
        auto previous = Application->SetExitHandler([&](int code) { exits.push_back(code); });
        SelectExercise(r.exercise);
        form->Controls().noteCount->SetValue(10);
        midi->Clear();
        {
            // The ending clock lives only for the start click's block.
            EndingClock ending;
            if (r.exercise == 1)
                WhenModal([&] { dialog->Close(); });
            ClickCentre(form->Controls().startButton);
        }
        Application->SetExitHandler(previous);
        EXPECT_EQ(exits, std::vector<int>{0});
        // Only the note sounded before the first sleep plays, although ten were set for the notes
        // run, and the exit code is 0.
        EXPECT_EQ(NotesPlayed().size(), 1u);
    }
}

}  // namespace

namespace {

TEST_F(AppTest, DraggingTheStatusLineMovesTheWindowButTheMemoDoesNot)
{
    Create();
    ShowActive();
    struct Row {
        const char* where;
        QPoint from;
        bool moves;
    } rows[] = {{"status line", {300, 515}, true}, {"blue surface", {5, 300}, true}, {"memo", {300, 100}, false}};
    for (const Row& r : rows) {
        const int left = form->Left(), top = form->Top();
        QWindow* w = form->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, r.from);
        QTest::mouseMove(w, r.from + QPoint(30, -6));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, r.from + QPoint(30, -6));
        // Any change of left or top counts as a move. The drag is 30 pixels right and 6 up.
        EXPECT_EQ(form->Left() != left || form->Top() != top, r.moves) << r.where;
    }
}

}  // namespace

namespace {

TEST_F(AppTest, SettingsAreReadFromTheFieldsTextWithinTheirBounds)
{
    Create();
    // Start reads the fields' text, not a confirmed value. The count is clamped to 1..10, and
    // empty gives 1. The pause is multiplied by 10 and clamped to 100..5000 ms, so 250 gives 2500,
    // 900 gives 9000 then 5000, 5 gives 50 then 100, and no number gives 100.
    struct Row {
        const char* count;
        const char* pause;
        int notes;
        unsigned sleepMs;
    } rows[] = {
        {"2", "900", 2, 5000},  // typed but not yet confirmed: the bound
        {"3", "abc", 3, 100},   // no number: the minimum
        {"15", "5", 10, 100},
        {"", "250", 1, 2500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pause);
        clock.sleeps.clear();
        form->Controls().noteCount->SetText(QString::fromUtf8(r.count));
        form->Controls().pause->SetText(QString::fromUtf8(r.pause));
        ClickCentre(form->Controls().startButton);
        EXPECT_EQ(clock.sleeps, std::vector<unsigned>(std::size_t(r.notes), r.sleepMs));
        // Finish the run so the next row can start.
        boxes.boxes.clear();
        // Iterates a copy, so the loop does not rely on Targets() staying put while the last
        // answer ends the run. Answering every note right ends it, and the next row can start
        // again.
        for (int t : std::vector<int>(form->Notes().Targets()))
            Type(QString(LetterFor(t)));
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
}

}  // namespace

namespace {

TEST_F(AppTest, QuestionMarkShowsTheAboutWindowModallyEveryTime)
{
    Create();
    // A bare TForm, sized and constructed here, is handed to the main window as its about window.
    TForm about(nullptr);
    about.SetClientSize(203, 312);
    about.AfterConstruction();
    form->SetAboutWindow(&about);
    int shown = 0;
    for (int i = 0; i < 2; ++i) {
        // WhenModal runs once the about window is shown. It counts a show only if the window is
        // visible and modal, then mrOk closes it so the click returns.
        WhenModal([&] {
            shown += about.isVisible() && about.Modal();
            about.SetModalResult(mrOk);
        });
        ClickCentre(form->Controls().aboutButton);
        EXPECT_FALSE(about.isVisible());
    }
    EXPECT_EQ(shown, 2);
    // Cleared before about goes out of scope, since the fixture's form outlives this local window.
    form->SetAboutWindow(nullptr);
}

}  // namespace

namespace {

TEST_F(AppTest, SelectorHasTheFocusAndTheDownKeyPicksTheIntervals)
{
    Create();
    ShowActive();
    // The selector starts with the focus, so an arrow key reaches it without a click first.
    EXPECT_EQ(form->ActiveControl(), form->Controls().exerciseSelector);
    QTest::keyClick(form->Controls().exerciseSelector, Qt::Key_Down);
    EXPECT_EQ(form->Controls().exerciseSelector->ItemIndex(), 1);
    EXPECT_FALSE(form->Controls().noteCountPanel->Visible());
    EXPECT_EQ(MemoText(), kIntervText);
}

}  // namespace

namespace {

// --- The answer path: a click, a typed letter and a MIDI note are one call

struct AnswerPathRow {
    const char* what;
    TInput input;
    bool right;
};

TEST_F(AppTest, EveryInputSoundsItsNoteThenReportsOneJudgedAnswerBeforeTheLamp)
{
    Create();
    ShowActive();
    ClickCentre(form->Controls().octaveUp);  // octave 5: notes 60 to 71
    const AnswerPathRow rows[] = {
        {"key clicked", TInput::Mouse, true},
        {"letter typed", TInput::Keyboard, false},
        {"MIDI note", TInput::Midi, true},
    };
    for (const AnswerPathRow& r : rows) {
        SCOPED_TRACE(r.what);
        boxes.boxes.clear();
        std::vector<TJudgedAnswer> judged;
        std::vector<int> notesAtJudgement;
        TColor lampAtJudgement = clBlack;
        // The observer notes, at the moment of judgement, the answer, the notes sounded so far and
        // lamp 0's colour. This shows the order: note first, then the report, then the lamp.
        form->SetJudgedAnswerObserver([&](const TJudgedAnswer& a) {
            judged.push_back(a);
            notesAtJudgement = NotesPlayed();
            lampAtJudgement = form->Controls().answerLamps[0]->Brush().Color();
        });
        ClickCentre(form->Controls().startButton);
        const int target = form->Notes().Targets().at(0);
        // A wrong answer is the next semitone, wrapping 11 to 0.
        const int answer = r.right ? target : (target + 1) % 12;
        // Cleared after the start click, so the playback note is not counted and only the answer's
        // note remains.
        midi->Clear();
        switch (r.input) {
        case TInput::Mouse: ClickCentre(form->Controls().noteKeys[std::size_t(answer)]); break;
        case TInput::Keyboard: Type(QString(LetterFor(answer))); break;
        case TInput::Midi: form->MidiKeys()->Note(answer); break;
        case TInput::Voice: form->Answer(answer, TInput::Voice); break;
        }
        ASSERT_EQ(judged.size(), 1u);
        // In octave 5 semitone s is note 60 + s. For example, target 2 answered by mouse reports
        // 62 and 62, right, with octave 5.
        EXPECT_EQ(judged[0], (TJudgedAnswer{QStringLiteral("notes"), 60 + target, 60 + answer, r.right, r.input, 5}));
        EXPECT_EQ(notesAtJudgement, std::vector<int>{60 + answer}) << "the note sounds first";
        EXPECT_EQ(lampAtJudgement, clBtnFace) << "reported before the lamp shows the verdict";
        // Each one-note run ends after its single answer, with exactly one box.
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
    // Unset again: answers are judged as before, told to nobody.
    form->SetJudgedAnswerObserver(nullptr);
    ClickCentre(form->Controls().startButton);
    Type(QString(LetterFor(form->Notes().Targets().at(0))));
    // A second box appears: the run still ends normally with no observer set.
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(AppTest, OutsideAnExerciseAnAnswerOnlySounds)
{
    Create();
    int judged = 0;
    form->SetJudgedAnswerObserver([&](const TJudgedAnswer&) { ++judged; });
    for (TInput input : {TInput::Mouse, TInput::Keyboard, TInput::Midi})
        form->Answer(3, input);
    // Not a semitone: nothing at all.
    form->Answer(12, TInput::Midi);
    form->Answer(-1, TInput::Keyboard);
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{51, 51, 51}));
    // Nothing was judged, including the out-of-range answers.
    EXPECT_EQ(judged, 0);
}

}  // namespace
