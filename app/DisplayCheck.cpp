/*
 * While a TDisplayCheck lives, a process-wide message handler holds Qt's messages in shared,
 * mutex-guarded state instead of printing them. A fatal message naming the platform plugin ends
 * the process with the no-display line and exit code 1. Any other fatal message first releases
 * everything held. Opened, or the destructor, puts the previous handler back and replays the held
 * messages in their order.
 */
#include "app/DisplayCheck.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

struct THeldMessage {
    QtMsgType type;
    // Copied so the category stays valid after the handler call that supplied it returns.
    QByteArray category;
    QString text;
};

struct TCheckState {
    std::mutex mutex;
    // True only between construction and Opened.
    bool checking = false;
    bool userChosePlatform = false;
    QtMessageHandler previous = nullptr;
    std::vector<THeldMessage> held;
};

TCheckState& State()
{
    static TCheckState state;
    return state;
}

// Qt's own handler, or what was installed before.
void PassOn(QtMessageHandler previous, const THeldMessage& m)
{
    // Only the category survives holding; file, line and function are lost.
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
    if (previous)
        previous(m.type, context, m.text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
}

bool IsSet(const char* value) { return value && *value; }

[[noreturn]] void EndWithoutDisplay(const THeldMessage& fatal)
{
    TCheckState& s = State();
    // Held messages are shown only when the user chose the platform; otherwise they are dropped
    // with the process.
    if (s.userChosePlatform) {
        for (const THeldMessage& m : s.held)
            PassOn(s.previous, m);
        PassOn(s.previous, fatal);
    }
    const std::string line = NoDisplayLine(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Nothing is open yet that needs closing; threads started so far (the
    // SoundFont's loading) end with the process.
    ::_exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TCheckState& s = State();
    THeldMessage m{type, QByteArray(context.category), text};
    std::unique_lock lock(s.mutex);
    // The lock is released before passing on, so a previous handler that logs again cannot block
    // on this non-recursive mutex.
    if (!s.checking) {
        const QtMessageHandler previous = s.previous;
        lock.unlock();
        PassOn(previous, m);
        return;
    }
    // Qt's last word when no platform plugin could start: no display.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin")))
        EndWithoutDisplay(m);
    // Qt aborts once a fatal handler returns, so the held messages are printed now, before that
    // fatal line.
    if (type == QtFatalMsg) {
        for (const THeldMessage& h : s.held)
            PassOn(s.previous, h);
        s.held.clear();
        PassOn(s.previous, m);
        return;
    }
    s.held.push_back(std::move(m));
}

}  // namespace

TDisplayCheck::TDisplayCheck()
{
    TCheckState& s = State();
    std::lock_guard lock(s.mutex);
    s.checking = true;
    // An empty QT_QPA_PLATFORM counts as not chosen.
    s.userChosePlatform = IsSet(std::getenv("QT_QPA_PLATFORM"));
    s.held.clear();
    s.previous = qInstallMessageHandler(HoldMessage);
}

TDisplayCheck::~TDisplayCheck() { Opened(); }

void TDisplayCheck::Opened()
{
    TCheckState& s = State();
    std::vector<THeldMessage> held;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(s.mutex);
        // A second call returns here, so the destructor after an explicit Opened does nothing.
        if (!s.checking)
            return;
        s.checking = false;
        held.swap(s.held);
        previous = s.previous;
    }
    // A null previous handler restores Qt's default one.
    qInstallMessageHandler(previous);
    for (const THeldMessage& m : held)
        PassOn(previous, m);
}

std::string NoDisplayLine(const char* display, const char* waylandDisplay)
{
    // Example: display ":0" with an empty waylandDisplay gives "(DISPLAY=:0,
    // WAYLAND_DISPLAY=unset)".
    auto shown = [](const char* v) { return IsSet(v) ? std::string(v) : std::string("unset"); };
    return "ladoton: cannot open the display (DISPLAY=" + shown(display) +
           ", WAYLAND_DISPLAY=" + shown(waylandDisplay) + "): start it from a desktop session";
}
