// Sung answers in the main window, with a fake microphone module: what the
// trainer sends and ends while a microphone is chosen, when it is deaf, the
// keys it shows pressed, failures, and the "Микрофон" menu.

#include "app/VoiceAnswers.h"
#include "app/VoiceLibrary.h"
#include "tests/app/AppFixture.h"

#include <QMenu>

namespace {

using namespace app_fixture;
using K = TVoiceEvent::TKind;

// Records every Deafen duration in a vector owned by the module, so tests can see how long the
// listener was told to stop hearing.
class FakeListener : public IVoiceListener {
public:
    explicit FakeListener(std::vector<std::chrono::milliseconds>& deafened) : deafened_(deafened) {}
    void Deafen(std::chrono::milliseconds d) override { deafened_.push_back(d); }

private:
    std::vector<std::chrono::milliseconds>& deafened_;
};

// Serves as both the loader and the loaded module: Load hands back this object unless loadError is
// set, and each Listen records the requested part and returns a listener that writes into
// deafened.
class FakeModule : public IVoiceModule, public IVoiceModules {
public:
    // The parts "monitor" and "headset" used by the tests match the second and third names.
    std::vector<std::string> sources{"alsa_input.mic", "alsa_output.speakers.monitor", "Headset Mic"};
    std::string defaultSource = "alsa_input.mic";
    std::string loadError;  // non-empty: the module does not load
    std::vector<std::string> listens;
    std::vector<std::chrono::milliseconds> deafened;

    IVoiceModule* Load(std::string& error) override
    {
        error = loadError;
        return loadError.empty() ? this : nullptr;
    }
    std::vector<std::string> Sources(std::string& d, std::string&) override
    {
        d = defaultSource;
        return sources;
    }
    std::unique_ptr<IVoiceListener> Listen(const std::string& part, TVoiceHandler) override
    {
        listens.push_back(part);
        return std::make_unique<FakeListener>(deafened);
    }
};

class VoiceTest : public AppTest {
protected:
    FakeModule module;
    TServiceScope<IVoiceModules> installed{VoiceModules, module};

    // With the variable unset, nothing listens until a test chooses a source.
    void SetUp() override { qunsetenv(kAudioInVariable); }

    TVoiceAnswers& Voice() { return *form->Voice(); }

    void CreateListening(const std::string& part = "mic")
    {
        Create();
        Voice().Choose(part);
        // Cleared so Sent holds only what the test causes after listening starts.
        midi->Clear();
    }

    void Hear(K kind, int semitone = -1, std::string reason = {})
    {
        Voice().Receive({kind, semitone, std::move(reason)});
        // Delivers anything Receive posted to the object at once, so its effects can be checked
        // when Hear returns.
        QCoreApplication::sendPostedEvents(&Voice());
    }

    void After(unsigned ms)
    {
        clock.Advance(ms);
        // Time-driven work such as note-offs and the end of deafness happens only in Update, after
        // the fake clock moves.
        Voice().Update();
    }

    // The semitone indexes the twelve note keys and must lie in 0..11.
    bool KeyDown(int semitone) const { return form->Controls().noteKeys[std::size_t(semitone)]->Down(); }

    std::vector<DWORD> Sent() const { return midi->Messages(); }
};

TEST(AudioInChoice, ReadFromTheVariable)
{
    struct Row {
        std::optional<std::string_view> value;
        TAudioInChoice choice;
        bool error;
    } rows[] = {
        {std::nullopt, {false, "", ""}, false},
        {"", {false, "", ""}, false},
        {"off", {false, "", ""}, false},
        {"OFF", {false, "", ""}, false},
        {"default", {true, "", ""}, false},
        {"source:ladoton_test.monitor", {true, "ladoton_test.monitor", ""}, false},
        {"Source:a:b", {true, "a:b", ""}, false},
        {"source:", {false, "", ""}, true},
        {"default:x", {false, "", ""}, true},
        {"off:", {false, "", ""}, true},
        {"microphone", {false, "", ""}, true},
    };
    for (const Row& r : rows) {
        const std::string shown(r.value.value_or("(unset)"));
        TAudioInChoice c = ParseAudioInChoice(r.value);
        EXPECT_EQ(!c.error.empty(), r.error) << shown << ": " << c.error;
        if (r.error) {
            // Each error quotes the variable with the value that was given.
            EXPECT_NE(c.error.find("LADOTON_AUDIO_IN=\"" + shown + "\""), std::string::npos) << c.error;
        }
        // Cleared so the comparison covers only the choice, not the message's wording.
        c.error.clear();
        EXPECT_EQ(c, r.choice) << shown;
    }
}

TEST(AudioInChoice, SourcesAreFoundByTheirWholeNameFirst)
{
    const std::vector<std::string> names{"sink.monitor", "sink", "USB Mic", "usb headset"};
    struct Row {
        const char* part;
        std::optional<std::size_t> found;
    } rows[] = {
        {"sink", 1}, {"sink.monitor", 0}, {"mon", 0}, {"USB", 2}, {"usb", 3}, {"MIC", 2}, {"none", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FindSourceName(names, r.part), r.found) << r.part;
}

TEST_F(VoiceTest, NothingListensOrEndsNotesUnlessChosen)
{
    Create();
    Type(QStringLiteral("z"));
    After(1000);
    // 0x90 is a note-on for note 0x30 = 48 at velocity 0x7F; with no source chosen no note-off
    // follows, even a second later.
    EXPECT_EQ(Sent(), std::vector<DWORD>{0x007F3090u}) << "a note-on only, as always";
    EXPECT_TRUE(module.listens.empty());
    EXPECT_FALSE(Voice().Deaf());
}

TEST_F(VoiceTest, EveryNoteSoundedEndsAfter500MsAndDeafensUntil250MsLater)
{
    CreateListening();
    Type(QStringLiteral("z"));  // note 48
    struct Step {
        unsigned after;
        std::vector<DWORD> sent;
        bool deaf;
    } steps[] = {
        {0, {0x007F3090u}, true},
        {499, {0x007F3090u}, true},
        {1, {0x007F3090u, 0x00003080u}, true},
        {249, {0x007F3090u, 0x00003080u}, true},
        {1, {0x007F3090u, 0x00003080u}, false},
    };
    for (const Step& s : steps) {
        After(s.after);
        EXPECT_EQ(Sent(), s.sent) << "at +" << s.after;
        EXPECT_EQ(Voice().Deaf(), s.deaf) << "at +" << s.after;
    }
    // The listener is told the whole 750 ms at once, when the note sounds.
    EXPECT_EQ(module.deafened, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(750)}));
}

TEST_F(VoiceTest, ANoteStruckAgainIsEndedOnceByItsLastNoteOn)
{
    CreateListening();
    Type(QStringLiteral("z"));
    After(300);
    Type(QStringLiteral("z"));
    After(200);
    // The second note-on at 300 ms restarts the 500 ms wait, so nothing is sent at 500 ms.
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0x007F3090u, 0x007F3090u})) << "not cut 200 ms into the second";
    After(300);
    EXPECT_EQ(Sent(), (std::vector<DWORD>{0x007F3090u, 0x007F3090u, 0x00003080u}));
    // The two note-ons leave one note-off, sent at 800 ms, and nothing waits after it.
    EXPECT_EQ(Voice().PendingNoteOffs(), 0u);
}

TEST_F(VoiceTest, ASungAnswerIsJudgedUnsoundedWithItsKeyPressedFor150Ms)
{
    CreateListening();
    std::vector<TJudgedAnswer> judged;
    form->SetJudgedAnswerObserver([&](const TJudgedAnswer& a) { judged.push_back(a); });
    SelectExercise(0);
    ClickCentre(form->Controls().startButton);
    const int target = form->Notes().Targets().at(0);
    // A replay of the question, say: the trainer sounds a note.
    Voice().NoteSounded(60);
    // Sounding note 60 deafens for 750 ms, so a sung answer at 749 ms is ignored.
    After(749);
    Hear(K::Sung, target);
    EXPECT_TRUE(judged.empty()) << "heard while the question still rang";
    After(1);
    midi->Clear();
    Hear(K::Sung, target);
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].input, TInput::Voice);
    EXPECT_TRUE(judged[0].correct);
    EXPECT_TRUE(Sent().empty()) << "a sung answer does not sound";
    // The key is shown for 150 ms without any MIDI being sent.
    EXPECT_TRUE(KeyDown(target));
    After(149);
    EXPECT_TRUE(KeyDown(target));
    After(1);
    EXPECT_FALSE(KeyDown(target));
}

TEST_F(VoiceTest, TheHeldNoteShowsItsKeyExceptWhileTheTrainerSounds)
{
    CreateListening();
    struct Step {
        const char* what;
        std::function<void()> act;
        int down;  // the one key shown pressed, or -1
    } steps[] = {
        {"a note held", [&] { Hear(K::Heard, 4); }, 4},
        {"another", [&] { Hear(K::Heard, 7); }, 7},
        {"the trainer sounds", [&] { Type(QStringLiteral("z")); }, -1},
        {"heard while deaf", [&] { Hear(K::Heard, 9); }, -1},
        {"the note-off", [&] { After(500); }, -1},
        {"deaf no more", [&] { After(250); }, -1},
        {"held again", [&] { Hear(K::Heard, 2); }, 2},
        {"let go", [&] { Hear(K::Heard, -1); }, -1},
    };
    for (const Step& s : steps) {
        s.act();
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(KeyDown(k), k == s.down) << s.what << ", key " << k;
    }
}

TEST_F(VoiceTest, AFailureIsReportedOnceAndChoosingAgainResumes)
{
    CreateListening("Headset");
    Hear(K::Failed, -1, "the sound source stopped");
    EXPECT_EQ(form->Controls().statusLine->Caption(), QStringLiteral("Микрофон недоступен."));
    EXPECT_FALSE(Voice().Listening());
    // Cleared by hand so a second report would show again.
    form->Controls().statusLine->SetCaption(QString());
    Hear(K::Failed, -1, "again");
    Hear(K::Sung, 3);
    EXPECT_EQ(form->Controls().statusLine->Caption(), QString()) << "said once";
    // After a failure, sung notes judge and sound nothing.
    EXPECT_TRUE(Sent().empty());

    Voice().Choose(std::string("Headset"));
    EXPECT_TRUE(Voice().Listening());
    // Choosing the same part again after a failure opens a new listener.
    EXPECT_EQ(module.listens, (std::vector<std::string>{"Headset", "Headset"}));
    Voice().Choose(std::string("Headset"));
    EXPECT_EQ(module.listens.size(), 2u) << "listening already: nothing changes";
}

TEST_F(VoiceTest, AModuleThatDoesNotLoadLeavesTheProgramRunning)
{
    module.loadError = "libladoton-voice.so: cannot open shared object file";
    // The variable is read during Create, so it is unset straight after and later tests start
    // without it.
    qputenv(kAudioInVariable, "default");
    Create();
    qunsetenv(kAudioInVariable);
    EXPECT_EQ(form->Controls().statusLine->Caption(), QStringLiteral("Микрофон недоступен."));
    EXPECT_FALSE(Voice().Listening());
    Type(QStringLiteral("x"));
    // Typing still plays: "x" is semitone 2 in octave 4, 48 + 2 = 50.
    EXPECT_EQ(NotesPlayed(), (std::vector<int>{50}));
}

// Returns the "Микрофон" submenu of a settings menu, or null when it is absent.
QMenu* MicrophoneMenu(QMenu& settings)
{
    for (QAction* a : settings.actions())
        if (a->menu() && a->text() == QStringLiteral("Микрофон"))
            return a->menu();
    return nullptr;
}

TEST_F(VoiceTest, TheMicrophoneMenuListsNoneAndEverySourceWithTheCurrentChecked)
{
    struct Row {
        std::optional<std::string> choice;
        int checked;  // row of the menu: 0 is "Нет"
    } rows[] = {{std::nullopt, 0}, {std::string(), 1}, {std::string("monitor"), 2}, {std::string("headset"), 3}};
    Create();
    for (const Row& r : rows) {
        Voice().Choose(r.choice);
        std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
        QMenu* microphones = MicrophoneMenu(*menu);
        ASSERT_NE(microphones, nullptr);
        // The items are checked only after the signal sent when the menu is about to appear.
        emit microphones->aboutToShow();
        const QList<QAction*> items = microphones->actions();
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Нет"));
        EXPECT_EQ(items[3]->text(), QStringLiteral("Headset Mic"));
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isChecked(), i == r.checked) << "choice " << r.choice.value_or("none") << ", row " << i;
    }
    // Choosing a source listens to it by its whole name; "Нет" stops.
    std::unique_ptr<QMenu> menu = form->CreateSettingsMenu();
    QMenu* microphones = MicrophoneMenu(*menu);
    ASSERT_NE(microphones, nullptr);
    emit microphones->aboutToShow();
    microphones->actions()[2]->trigger();
    // The full source name is stored, not a part of it.
    EXPECT_EQ(Voice().Choice(), std::optional<std::string>("alsa_output.speakers.monitor"));
    EXPECT_EQ(module.listens.back(), "alsa_output.speakers.monitor");
    microphones->actions()[0]->trigger();
    EXPECT_FALSE(Voice().Choice());
    EXPECT_FALSE(Voice().Listening());
}

}  // namespace
