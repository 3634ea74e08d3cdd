// Opening the display: Qt's failure to open one becomes one line of ours and
// exit code 1; its other words meanwhile are held, not lost.
#include "app/DisplayCheck.h"
#include "tests/platform/mididevices/MidiTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

namespace {

QStringList g_passedOn;

void Capture(QtMsgType, const QMessageLogContext&, const QString& text) { g_passedOn.append(text); }

}  // namespace

TEST(DisplayCheck, QtsWordsWhileTheDisplayOpensAreHeldThenPassedOn)
{
    g_passedOn.clear();
    const QtMessageHandler before = qInstallMessageHandler(Capture);
    {
        TDisplayCheck check;
        qWarning("could not connect to display :5");
        EXPECT_TRUE(g_passedOn.isEmpty());
        check.Opened();
        EXPECT_EQ(g_passedOn, QStringList{QStringLiteral("could not connect to display :5")});
        qWarning("later");
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(g_passedOn.size(), 2);
}

TEST(DisplayCheck, NoPlatformThatStartsEndsWithOneLineAndExitCodeOne)
{
    // Forked as it stands: the variables are read as the check is made, and
    // a child started afresh would open its own display first.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        std::optional<std::string> display, wayland, platform;
        const char* said;  // a pattern of what standard error holds
    };
    const Case table[] = {
        {std::nullopt, std::nullopt, std::nullopt,
         "^ladoton: cannot open the display \\(DISPLAY=unset, WAYLAND_DISPLAY=unset\\): start it from a desktop "
         "session\n$"},
        {":5", "", std::nullopt,
         "^ladoton: cannot open the display \\(DISPLAY=:5, WAYLAND_DISPLAY=unset\\): start it from a desktop "
         "session\n$"},
        // The user's own choice: Qt's reason is said first.
        {":5", "wayland-1", "xcb",
         "^could not connect to display\nThis application failed to start because no Qt platform plugin could "
         "be initialized.\nladoton: cannot open the display \\(DISPLAY=:5, WAYLAND_DISPLAY=wayland-1\\): start "
         "it from a desktop session\n$"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.said);
        const TScopedEnv display("DISPLAY", c.display);
        const TScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const TScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        EXPECT_EXIT(
            {
                TDisplayCheck check;
                qWarning("could not connect to display");
                qFatal("This application failed to start because no Qt platform plugin could be initialized.");
            },
            testing::ExitedWithCode(1), c.said);
    }
}
