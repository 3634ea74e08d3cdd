#include "app/Entry.h"

#include "app/AboutWindow.h"
#include "app/Accessibility.h"
#include "app/AppIcon.h"
#include "app/DisplayCheck.h"
#include "app/IntervalDialog.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/MidiFailureNotice.h"
#include "app/Settings.h"
#include "app/history/History.h"
#include "app/history/HistoryExport.h"

#include "midiport/MidiIn.h"
#include "midiport/MidiOut.h"
#include "platform/runtime/QuitSignals.h"
#include "platform/ui/Forms.h"

#include <QLocale>
#include <QScopeGuard>

#include <cstdlib>
#include <malloc.h>

namespace {

bool IsSet(const char* value) { return value && *value; }

}  // namespace

const char* PreferredQtPlatform(const char* qpaPlatform, const char* waylandDisplay, const char* display)
{
    // Under X11 the borderless windows stand where they are put (centred, the
    // answer dialog at the main window's top) and keep above one another as
    // modal windows should; Wayland lets a client place none of its windows.
    // Still, a Wayland display beats none when the X one cannot be reached.
    if (IsSet(qpaPlatform) || !IsSet(waylandDisplay))
        return nullptr;
    return IsSet(display) ? "xcb;wayland" : "wayland";
}

int RunLadoton(int argc, char** argv)
{
    // A history command ends here, before any window or display is touched.
    if (const std::optional<int> code = RunHistoryCommand(argc, argv))
        return *code;
    // Before the application object exists: it picks its platform then.
    TDisplayCheck display;
    if (const char* platform =
            PreferredQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")))
        setenv("QT_QPA_PLATFORM", platform, 1);
    // The choices of the last run; the output among them is needed first.
    TSettings settings(TSettings::PathFromEnvironment());
    if (const std::optional<std::string> output = StartingMidiOutput(settings, MidiOutVariableSet(), MidiPorts()))
        SetMidiOutChoice(*output);
    // The SoundFont loads on a thread of its own while the windows are built;
    // the main window's MIDI opening takes it from there.
    const TMidiOutPreload preload;
    TApplication application(argc, argv);
    display.Opened();
    // Before the first window: every text is made in its language.
    UseLanguage(ChooseLanguage(QLocale::system().uiLanguages(), settings.Language()));
    // Asked to end, the program ends as when its window is closed.
    const TQuitSignals quitSignals([](int signal) { Application->Quit(QuitExitCode(signal)); });
    application.SetTitle(QStringLiteral("Ладотон"));
    application.SetIcon(AppIcon());
    InstallAccessibility();
    // The main window first: it becomes the application's main window and
    // runs its whole start-up (instructions, MIDI, octave, selector) here,
    // before anything is shown. Then the two windows it opens later, hidden:
    // the dialog asks the intervals exercise's questions.
    auto* main = application.CreateForm<TMainWindow>(QString(), &settings);
    ShowMidiOutFailuresIn(*main->Controls().statusLine);
    main->SetIntervalDialog(application.CreateForm<TIntervalDialog>(main->Intervals()));
    main->SetAboutWindow(application.CreateForm<TAboutWindow>());
    // The answer history. Made after the application, so it is gone before
    // the windows: its destructor writes what is still queued once the loop
    // has ended, however it ended ("X", the window closed, a signal). The
    // file, SQLite and the writer start only once the history is first
    // needed (an exercise started, the statistics, the menu's items).
    THistory history;
    history.OpenFromEnvironmentWhenUsed();
    main->SetHistory(&history);
    const auto unhook = qScopeGuard([main] { main->SetHistory(nullptr); });
    // Building the windows and loading the SoundFont leave freed memory
    // behind; hand it back before the long wait for the user.
    malloc_trim(0);
    return application.Run();
}
