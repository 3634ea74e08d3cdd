// The choices kept from one run to the next: reading a file that may be
// anything, writing, the environment's precedence, and what the main window
// does with them.

#include "tests/app/AppFixture.h"
#include "tests/midiport/FakeMidiPorts.h"

#include "app/Settings.h"
#include "midiport/MidiIn.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using namespace app_fixture;

namespace {

// Each test gets a fresh temporary folder, and the file lies one level down in a "ladoton" folder
// that does not exist until WriteConf makes it.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("ladoton/ladoton.conf"));

    void WriteConf(const QByteArray& bytes)
    {
        // Without this the open below fails, because the "ladoton" subfolder is not created by
        // QTemporaryDir.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A fatal assertion in a void helper returns only from the helper, so a failed open lets
        // the calling test go on and read no file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed, and the bytes reach the disk, when f goes out of scope, before the
        // caller constructs a TSettings on the same path.
        f.write(bytes);
    }
};

// Path takes the XDG variable and the home folder: only an absolute value is used, while an empty
// or relative one falls back to home plus ".config".
TEST(SettingsPath, FollowsXdgConfigHomeWhenItIsAbsolute)
{
    struct Row {
        const char* xdg;
        const char* expected;
    } rows[] = {
        {"/cfg", "/cfg/ladoton/ladoton.conf"},
        {"", "/home/u/.config/ladoton/ladoton.conf"},
        {"relative/cfg", "/home/u/.config/ladoton/ladoton.conf"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TSettings::Path(r.xdg, QStringLiteral("/home/u")), QString::fromUtf8(r.expected)) << r.xdg;
}

// A bad value loses only its own key: "instrument=300" falls back to 0 while "output=synth" in the
// same file is still read, and 400 bytes of 0xff, a control-character key and an unclosed section
// after "instrument=12" still leave 12.
TEST_F(SettingsTest, ReadsWhatCanBeUsedAndReportsTheRestOnce)
{
    struct Row {
        const char* what;
        QByteArray contents;  // empty: no file
        std::optional<std::string> output;
        int instrument;
        bool problem;
    } rows[] = {
        {"no file", {}, std::nullopt, 0, false},
        {"a whole file", "[MIDI]\noutput=port:Out B\ninstrument=40\n", "port:Out B", 40, false},
        {"instrument out of range", "[MIDI]\noutput=synth\ninstrument=300\n", "synth", 0, true},
        {"instrument no number", "[MIDI]\ninstrument=piano\n", std::nullopt, 0, true},
        {"language unknown", "[General]\nlanguage=xx\n[MIDI]\ninstrument=1\n", std::nullopt, 1, true},
        {"junk after a good line", QByteArray("[MIDI]\ninstrument=12\n") + QByteArray(400, '\xff') + "\n\x01=\n[",
         std::nullopt, 12, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Removing the file first keeps a row without contents from reading the file the previous
        // row wrote.
        QFile::remove(path);
        // Empty contents mean no file at all, not an empty one.
        if (!r.contents.isEmpty())
            WriteConf(r.contents);
        const TSettings settings(path);
        EXPECT_EQ(settings.MidiOutput(), r.output);
        EXPECT_EQ(settings.Instrument(), r.instrument);
        // Only whether a problem is reported is compared, not its wording.
        EXPECT_EQ(settings.ReadProblem().isEmpty(), !r.problem);
    }
}

// The inner block ends the first TSettings before the second reads the file, so the check holds
// whether values reach the file at each Set call or at destruction.
TEST_F(SettingsTest, ChoicesAreKeptForTheNextRunAndAnUnwritableFileIsSaidOnce)
{
    {
        TSettings settings(path);
        settings.SetMidiOutput("port:Out A");
        // The first name carries a comma, the same character that separates names in a written
        // "inputs=" line, and the read back below must still yield two names.
        settings.SetMidiInputs({"Keys, with a comma", "Keys B"});
        settings.SetInstrument(73);
        // Reading 73 back shows the rejected 128 did not overwrite the earlier choice.
        settings.SetInstrument(128);  // no program: ignored
    }
    const TSettings next(path);
    EXPECT_EQ(next.MidiOutput(), "port:Out A");
    EXPECT_EQ(next.MidiInputs(), (std::vector<std::string>{"Keys, with a comma", "Keys B"}));
    EXPECT_EQ(next.Instrument(), 73);

    // A folder where the file should be.
    QDir().mkpath(folder.filePath(QStringLiteral("folder.conf")));
    // A folder at the file's path cannot be read as a file, so ReadProblem is already non-empty
    // before any write.
    TSettings blocked(folder.filePath(QStringLiteral("folder.conf")));
    EXPECT_FALSE(blocked.ReadProblem().isEmpty());
    QStringList said;
    // The handler is set after construction, so only reports made by the setters below are
    // collected.
    blocked.OnStatus = [&](const QString& s) { said << s; };
    blocked.SetInstrument(5);
    blocked.SetMidiOutput("synth");
    // Two failing setters produce a single StatusNotKept message.
    EXPECT_EQ(said, QStringList{TSettings::StatusNotKept()});
}

// StartingMidiOutput returns nothing when the variable is set, even with a usable port remembered;
// a port not among the fake ports is dropped, from the output and from the input list ("Gone, Keys
// A" keeps only "Keys A"); and an empty "inputs=" is an empty list, unlike a missing key, which is
// nullopt.
TEST_F(SettingsTest, TheEnvironmentWinsAndAPortThatIsGoneIsSkipped)
{
    FakeMidiPorts ports;
    struct Row {
        const char* what;
        QByteArray contents;
        bool variableSet;
        std::optional<std::string> output;
        std::optional<std::vector<std::string>> inputs;
    } rows[] = {
        {"nothing remembered", "", false, std::nullopt, std::nullopt},
        {"port present", "[MIDI]\noutput=port:Out B\ninputs=Keys B\n", false, "port:Out B",
         std::vector<std::string>{"Keys B"}},
        {"variable set", "[MIDI]\noutput=port:Out B\n", true, std::nullopt, std::nullopt},
        {"ports gone", "[MIDI]\noutput=port:Gone\ninputs=Gone, Keys A\n", false, std::nullopt,
         std::vector<std::string>{"Keys A"}},
        {"no input chosen", "[MIDI]\noutput=synth\ninputs=\n", false, "synth", std::vector<std::string>{}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Opening WriteOnly truncates, so each row replaces the previous row's file, and the empty
        // first row leaves an empty file.
        WriteConf(r.contents);
        const TSettings settings(path);
        EXPECT_EQ(StartingMidiOutput(settings, r.variableSet, ports), r.output);
        EXPECT_EQ(StartingMidiInputs(settings, ports), r.inputs);
    }
}

// --- The main window with remembered choices

class MainWindowSettingsTest : public AppTest {
protected:
    // The file lies directly in the temporary folder, so CreateWith needs no mkpath.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("ladoton.conf"));
    // Holds the TSettings that the window's settings pointer refers to, for as long as the fixture
    // lives.
    std::optional<TSettings> kept;
    FakeMidiPorts ports;
    // Declared after ports, so the fake ports are built before they are installed and outlive the
    // installation.
    TServiceScope<IMidiPorts> portsInstalled{MidiPorts, ports};
    // Saved so TearDown can restore a variable the tests unset.
    QByteArray previousInputs = qgetenv(kMidiInVariable);

    void CreateWith(const QByteArray& conf)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conf);
        // Closing here puts the bytes on disk before kept reads them; otherwise f would close only
        // when the function returns, after Create.
        f.close();
        kept.emplace(path);
        settings = &*kept;
        Create();
    }

    // The window lives in AppTest, whose members are destroyed after this class's, so it is reset
    // here while kept and ports still exist; the menu goes first, since the window made it.
    void TearDown() override
    {
        menu.reset();
        form.reset();
        qputenv(kMidiInVariable, previousInputs);
    }

    // The menu's item, from a menu made anew (kept until the next call).
    QAction* Instrument(const QString& family, const QString& name)
    {
        // Replacing menu destroys the previous one, so an action returned by an earlier call must
        // not be used after this.
        menu = form->CreateSettingsMenu();
        for (QAction* top : menu->actions())
            if (top->menu() && top->text() == QStringLiteral("Инструмент"))
                for (QAction* f : top->menu()->actions())
                    if (f->text() == family)
                        for (QAction* a : f->menu()->actions())
                            if (a->text() == name)
                                return a;
        // Null when the "Инструмент" submenu, the family or the name is missing.
        return nullptr;
    }
    std::unique_ptr<QMenu> menu;
};

TEST_F(MainWindowSettingsTest, TheRememberedInstrumentSoundsFromTheFirstNoteAndAChoiceIsKept)
{
    CreateWith("[MIDI]\ninstrument=40\n");
    ASSERT_FALSE(midi->Messages().empty());
    // In the packed MIDI message the low byte 0xC0 is a program change and the next byte 0x28 is
    // 40, the remembered instrument.
    EXPECT_EQ(midi->Messages().front(), DWORD(0x28C0)) << "the program change comes before any note";
    QAction* violin = Instrument(QStringLiteral("Струнные"), QStringLiteral("Скрипка"));
    ASSERT_TRUE(violin);
    EXPECT_TRUE(violin->isChecked());

    midi->Clear();
    QAction* flute = Instrument(QStringLiteral("Флейты"), QStringLiteral("Флейта"));
    ASSERT_TRUE(flute);
    flute->trigger();
    // 0x49 is 73, the flute's program, which a fresh TSettings then reads back from the file.
    EXPECT_EQ(midi->Messages(), std::vector<DWORD>{0x49C0});
    flute->trigger();  // the same again: nothing new
    EXPECT_EQ(midi->Messages().size(), 1u);
    EXPECT_EQ(TSettings(path).Instrument(), 73);
}

TEST_F(MainWindowSettingsTest, WithoutAFileNothingChangesAndInputChoicesAreKept)
{
    // With the variable unset the remembered inputs are used; the earlier test shows a set
    // variable winning over the file.
    qunsetenv(kMidiInVariable);
    CreateWith("[MIDI]\ninputs=Keys B, Gone\n");
    EXPECT_TRUE(ports.IsOpen("Keys B"));
    // "Gone" is not among the fake ports, so only "Keys B" opens.
    EXPECT_FALSE(ports.IsOpen("Keys A")) << "the remembered inputs replace the default";
    form->MidiInput()->Connect("Keys A");
    form->CreateSettingsMenu();  // nothing chosen: nothing written
    // A connection made without the menu writes nothing, and the absent "Gone" stays remembered.
    EXPECT_EQ(TSettings(path).MidiInputs(), (std::vector<std::string>{"Keys B", "Gone"}));

    // Nothing remembered: the start of the program as it always was.
    form.reset();
    // The window is reset before CreateWith replaces the TSettings it points to; midi is reset
    // too, so the messages checked below come from the new window.
    midi.reset();
    CreateWith({});
    EXPECT_EQ(form->Instrument(), 0);
    for (DWORD m : midi->Messages())
        EXPECT_NE(m & 0xF0, 0xC0u) << "a program change was sent";
}

}  // namespace
