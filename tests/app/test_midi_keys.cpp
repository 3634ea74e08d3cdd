// A MIDI keyboard plays the trainer's keys, and the settings menu switches
// the MIDI output and inputs while the program runs.

#include "app/MidiKeys.h"
#include "midiport/MidiIn.h"
#include "tests/app/AppFixture.h"
#include "tests/midiport/FakeMidiPorts.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>

namespace {

using namespace app_fixture;

// A clock whose sleep runs what happens meanwhile, then returns at once.
class SleepingClock : public TFakeClock {
public:
    // Called with the number of sleeps already recorded, which is 0 on the first sleep, before
    // that sleep is recorded.
    std::function<void(int sleepIndex)> meanwhile;
    void Sleep(unsigned ms) override
    {
        if (meanwhile)
            meanwhile(int(sleeps.size()));
        TFakeClock::Sleep(ms);
    }
};

class MidiKeysTest : public AppTest {
protected:
    SleepingClock sleeping;
    FakeMidiPorts ports;
    // The fake ports are tied to MidiPorts for as long as the fixture lives.
    TServiceScope<IMidiPorts> portsInstalled{MidiPorts, ports};
    QByteArray previousChoice;

    void SetUp() override
    {
        // Unset: every hardware input (here the fake "Keys A").
        previousChoice = qgetenv(kMidiInVariable);
        // Unset, so every hardware input opens by default.
        qunsetenv(kMidiInVariable);
    }
    void TearDown() override
    {
        // The form goes first, while the ports and clock members it uses still exist. The variable
        // is restored only if it was set before the test.
        form.reset();
        if (!previousChoice.isNull())
            qputenv(kMidiInVariable, previousChoice);
    }

    static void Pump()
    {
        // Posted events are sent twenty times over, so events posted while others are handled are
        // delivered too.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::sendPostedEvents();
    }

    // Handles what the inputs sent, as if the program were idle.
    static void PumpHolding()
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::sendPostedEvents();
    }

    void SendNote(int note, const char* port = "Keys A")
    {
        // A note-on on channel 1 with velocity 100. Send fails, and the test with it, if the port
        // is not open.
        ASSERT_TRUE(ports.Send(port, {0x90, (unsigned char)note, 100})) << port << " is not open";
    }

    // Input made at input-clock time `made`.
    void TypeAt(QChar ch, quint64 made)
    {
        // Press and release carry the given timestamp, so they can be placed in time against MIDI
        // input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        press.setTimestamp(made);
        QCoreApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        release.setTimestamp(made);
        QCoreApplication::sendEvent(form.get(), &release);
    }

    void ClickAt(QWidget* w, quint64 made)
    {
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(made);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(made);
        QCoreApplication::sendEvent(w, &release);
    }

    std::vector<QColor> IndicatorColours() const
    {
        std::vector<QColor> c;
        for (TShape* s : form->Controls().answerLamps)
            c.push_back(QColor(QRgb(s->Brush().Color())));
        return c;
    }
};

TEST_F(MidiKeysTest, NotesPlayTheKeysInTheCurrentOctaveInOrder)
{
    Create();
    EXPECT_TRUE(ports.IsOpen("Keys A")) << "every hardware input opens by default";
    EXPECT_FALSE(ports.IsOpen("Keys B"));
    midi->Clear();
    SendNote(60);                                      // ДО
    SendNote(35);                                      // СИ of another octave
    ASSERT_TRUE(ports.Send("Keys A", {0x9F, 63, 1}));  // РЕ #, channel 16
    Pump();
    // Any octave's note plays its semitone in the current octave 4: 60 gives 48, 35 (semitone 11)
    // gives 59, and 63 (semitone 3) gives 51, whatever the channel.
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{48, 59, 51}));
    form->Controls().octaveUp->Click();
    SendNote(60);
    Pump();
    // After the octave goes up to 5, note 60 plays as 60.
    EXPECT_EQ(NotesPlayed().back(), 60);
}

TEST_F(MidiKeysTest, OtherMessagesChangeNothing)
{
    Create();
    form->Controls().startButton->Click();
    midi->Clear();
    // None of these is a complete note-on with a non-zero velocity, so none sounds or counts as an
    // answer in the started run.
    for (const std::vector<unsigned char>& m : std::vector<std::vector<unsigned char>>{
             {0x90, 60, 0}, {0x80, 60, 64}, {0xB0, 1, 64}, {0xF0, 0x43, 0x10, 0xF7}, {62, 100}, {0x90, 60}, {0xFF}})
        ports.Send("Keys A", m);
    Pump();
    EXPECT_TRUE(midi->Messages().empty());
    EXPECT_EQ(form->Notes().AnswerIndex(), 0);
}

TEST_F(MidiKeysTest, ANoteDuringPlaybackIsJudgedAfterItInOrderWithTypedKeys)
{
    Create();
    form->Controls().noteCount->SetValue(3);
    // The input clock runs 1000 ms behind the tick count.
    sleeping.Advance(5000);
    bool judgedDuringSleep = false;
    // Only during the first sleep: 10 ms later, at tick 5010 (input time 4010), a MIDI note
    // arrives. The flag records whether it was judged or sounded while playback was still running.
    sleeping.meanwhile = [&](int sleepIndex) {
        if (sleepIndex != 0)
            return;
        sleeping.Advance(10);
        // A wrong answer to the first question... played as the second answer.
        SendNote(48 + (form->Notes().Targets()[0] + 1) % 12);
        PumpHolding();
        judgedDuringSleep = form->Notes().AnswerIndex() != 0 || midi->Messages().size() != 1;
    };
    ClickAt(form->Controls().startButton, 4000);
    ASSERT_EQ(sleeping.sleeps.size(), 3u);
    EXPECT_FALSE(judgedDuringSleep);
    EXPECT_EQ(form->Notes().AnswerIndex(), 0) << "held until playback ended";
    const std::vector<int> targets(form->Notes().Targets().begin(), form->Notes().Targets().end());
    // A key typed before the note, then one typed after it.
    TypeAt(LetterFor(targets[0]), 4005);
    EXPECT_EQ(form->Notes().AnswerIndex(), 1);
    TypeAt(LetterFor(targets[2]), 4020);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Угадано 2 из 3"));
    const std::vector<int> played = NotesPlayed();
    // Three playback notes, then the answers in time order: typed, MIDI, typed.
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[3], 48 + targets[0]);
    EXPECT_EQ(played[4], 48 + (targets[0] + 1) % 12);
    EXPECT_EQ(played[5], 48 + targets[2]);
}

TEST_F(MidiKeysTest, NotesLeftWaitingGoOnceTheHeldInputIsThrough)
{
    Create();
    sleeping.meanwhile = [&](int) {
        SendNote(48 + form->Notes().Targets()[0]);
        PumpHolding();
    };
    ClickAt(form->Controls().startButton, 0);
    // The note sent during the only sleep is kept waiting. DeliverHeld hands it on, and it answers
    // the one-note run right.
    EXPECT_EQ(form->MidiKeys()->Waiting(), 1u);
    form->MidiKeys()->DeliverHeld();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Угадано 1 из 1"));
}

TEST_F(MidiKeysTest, NotesWhileAnotherWindowIsModalPlayNothing)
{
    Create();
    SelectExercise(1);
    // Starts at 99, so a callback that never ran fails the check.
    std::size_t playedInDialog = 99;
    WhenModal([&] {
        midi->Clear();
        SendNote(60);
        Pump();
        playedInDialog = midi->Messages().size();
        ClickCentre(dialog->Controls().answerButtons[0]);
    });
    ClickCentre(form->Controls().startButton);
    EXPECT_EQ(playedInDialog, 0u);
    const std::size_t after = midi->Messages().size();
    // The note was dropped, not held: delivering held notes afterwards sounds nothing new.
    form->MidiKeys()->DeliverHeld();
    Pump();
    EXPECT_EQ(midi->Messages().size(), after) << "nothing was kept for later";
}

TEST_F(MidiKeysTest, TheSustainPedalReplaysTheIntervalQuestionAndNothingElse)
{
    Create();
    // Controller 64 by default, with the value as the third byte.
    auto pedal = [&](unsigned char value, unsigned char controller = 64) {
        ASSERT_TRUE(ports.Send("Keys A", {0xB0, controller, value}));
        Pump();
    };
    // Outside a question the pedal does nothing, in either exercise.
    midi->Clear();
    // With no question open, pedal presses play nothing in either exercise.
    pedal(127);
    pedal(0);
    SelectExercise(1);
    pedal(127);
    pedal(0);
    EXPECT_TRUE(midi->Messages().empty());

    std::vector<int> question, replays, others;
    WhenModal([&] {
        question = NotesPlayed();
        midi->Clear();
        pedal(127);  // down: the pair again
        pedal(100);  // held: nothing
        pedal(0);
        pedal(127);  // down again
        replays = NotesPlayed();
        midi->Clear();
        pedal(127, 67);  // the soft pedal, a modulation wheel: ignored
        pedal(127, 1);
        others = NotesPlayed();
        ClickCentre(dialog->Controls().answerButtons[0]);
    });
    ClickCentre(form->Controls().startButton);
    ASSERT_EQ(question.size(), 2u);
    // Each press after a release replays the question's two notes. A value change while already
    // down does not.
    EXPECT_EQ(replays, (std::vector<int>{question[0], question[1], question[0], question[1]}));
    EXPECT_TRUE(others.empty());
}

class SettingsMenuTest : public MidiKeysTest {
protected:
    QTemporaryDir logs;
    TMidiOutFactory previousFactory;

    QString LogPath(const char* name) const { return logs.filePath(QString::fromLatin1(name)); }

    // Device 0 starts on a.log, chosen by no menu item.
    void CreateWithLogs()
    {
        // The output choice starts as "none", which matches no menu item, so no output is checked
        // after start-up.
        SetMidiOutChoice(std::string("none"));
        midi.emplace();
        // The factory maps the chosen output to a device. "port:Broken out" fails with no device,
        // "port:Out B" logs to b.log, and anything else logs to a.log.
        previousFactory = SetMidiOutFactory([this]() -> TMidiOutOpening {
            const std::string value = MidiOutChoice().value_or("");
            if (value == "port:Broken out")
                return {nullptr, MIDIERR_NODEVICE};
            const char* file = value == "port:Out B" ? "b.log" : "a.log";
            TMidiOpening o = OpenLogDevice(LogPath(file).toStdString());
            return {std::move(o.device), MMSYSERR_NOERROR};
        });
        Create();
    }

    void TearDown() override
    {
        // The base teardown destroys the form before the factory and choice it used are restored.
        MidiKeysTest::TearDown();
        SetMidiOutFactory(std::move(previousFactory));
        SetMidiOutChoice(std::nullopt);
    }

    QStringList Logged(const char* name) const
    {
        QFile f(LogPath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Each line is one message written in hex, such as 007F3090. A file that cannot be opened
        // reads as no lines.
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QMenu* SubMenu(QMenu& menu, const QString& title)
    {
        for (QAction* a : menu.actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }

    static QAction* Item(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    void Choose(const QString& sub, const QString& text)
    {
        // A new menu is built per choice, so it shows the state at that moment.
        std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
        QMenu* m = SubMenu(*menu, sub);
        ASSERT_NE(m, nullptr) << sub.toStdString();
        QAction* a = Item(m, text);
        ASSERT_NE(a, nullptr) << text.toStdString();
        a->trigger();
    }

    std::vector<std::pair<QString, bool>> Items(const QString& sub)
    {
        std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
        std::vector<std::pair<QString, bool>> items;
        for (QAction* a : SubMenu(*menu, sub)->actions())
            items.emplace_back(a->text(), a->isChecked());
        return items;
    }
};

TEST_F(SettingsMenuTest, ListsOutputsAndInputsWithTheCurrentOnesChecked)
{
    CreateWithLogs();
    std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("Настройки"));
    using Items = std::vector<std::pair<QString, bool>>;
    // The built-in synthesiser comes first, then the ports. On the input side "Нет" comes first,
    // and only Keys A is checked, being the one hardware input opened by default.
    EXPECT_EQ(this->Items(QStringLiteral("Выход MIDI")), (Items{{QStringLiteral("Встроенный синтезатор"), false},
                                                                {"Out A", false},
                                                                {"Out B", false},
                                                                {"Broken out", false}}));
    EXPECT_EQ(this->Items(QStringLiteral("Вход MIDI")),
              (Items{{QStringLiteral("Нет"), false}, {"Keys A", true}, {"Keys B", false}, {"Broken keys", false}}));
}

TEST_F(SettingsMenuTest, SwitchingTheOutputReopensDeviceZeroWithTheStartUpMessages)
{
    CreateWithLogs();
    ASSERT_EQ(form->Controls().statusLine->Caption(), kStatusOpened);
    // Key 0 in octave 4 is note 48, logged as 007F3090.
    form->Controls().noteKeys[0]->Click();
    ASSERT_EQ(Logged("a.log"), QStringList{"007F3090"});

    // Switching reopens the device on b.log, with no box and the opened status.
    Choose(QStringLiteral("Выход MIDI"), "Out B");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form->Controls().statusLine->Caption(), kStatusOpened);
    EXPECT_TRUE(Items(QStringLiteral("Выход MIDI"))[2].second) << "Out B is checked";
    // MIDI note 50 (semitone 2) plays 50, logged as 007F3290 only in b.log.
    SendNote(50);
    Pump();
    EXPECT_EQ(Logged("a.log"), QStringList{"007F3090"}) << "the old device gets nothing more";
    EXPECT_EQ(Logged("b.log"), QStringList{"007F3290"});

    // The same output again changes nothing.
    Choose(QStringLiteral("Выход MIDI"), "Out B");
    EXPECT_TRUE(boxes.boxes.empty());

    // A failing output gives the same box and status as a failing start-up.
    Choose(QStringLiteral("Выход MIDI"), "Broken out");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("\tNo MIDI port was found. "));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(form->Controls().statusLine->Caption(), kStatusNotOpened);
    // With no device open, the click reaches no log.
    form->Controls().noteKeys[2]->Click();
    EXPECT_EQ(Logged("b.log"), QStringList{"007F3290"});

    Choose(QStringLiteral("Выход MIDI"), "Out A");
    EXPECT_EQ(form->Controls().statusLine->Caption(), kStatusOpened);
    form->Controls().noteKeys[4]->Click();
    // Back on a.log, the old line is kept and key 4, note 52 (0x34), is added after it.
    EXPECT_EQ(Logged("a.log"), (QStringList{"007F3090", "007F3490"}));
}

TEST_F(SettingsMenuTest, InputsConnectAndDisconnect)
{
    CreateWithLogs();
    Choose(QStringLiteral("Вход MIDI"), "Keys B");
    EXPECT_TRUE(ports.IsOpen("Keys B"));
    // A port that cannot be connected is reported only on stderr, with no box.
    testing::internal::CaptureStderr();
    Choose(QStringLiteral("Вход MIDI"), "Broken keys");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ladoton: cannot connect to MIDI input port Broken keys\n");
    midi->Clear();
    SendNote(49, "Keys B");
    Pump();
    // Keys B now plays: its note 49 (semitone 1) sounds as 49 on the device writing a.log.
    EXPECT_EQ(Logged("a.log"), QStringList{"007F3190"});
    Choose(QStringLiteral("Вход MIDI"), "Keys A");
    // Choosing the open Keys A again disconnects it, so each input item toggles its port.
    EXPECT_FALSE(ports.IsOpen("Keys A"));
    Choose(QStringLiteral("Вход MIDI"), QStringLiteral("Нет"));
    EXPECT_FALSE(ports.IsOpen("Keys B"));
    // "Нет" closes the remaining input and becomes the checked item.
    EXPECT_TRUE(Items(QStringLiteral("Вход MIDI"))[0].second);
}

}  // namespace
