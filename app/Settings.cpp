/*
 * Keeps the trainer's remembered choices in an INI file through QSettings: the MIDI output, the
 * MIDI inputs, the instrument and the language. The constructor checks the file once and records a
 * problem in readProblem_ and on standard error. Each getter falls back to its default when its
 * value is missing or out of range. Each setter checks its value and goes through Write, which
 * saves at once and reports only the first failed write through OnStatus. The two free functions
 * pick the MIDI output and inputs to start with, dropping remembered ports that are no longer
 * present.
 */
#include "app/Settings.h"

#include "midiport/MidiIn.h"
#include "midiport/MidiOut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>

QString TSettings::StatusUnreadable()
{
    return QCoreApplication::translate("TSettings",
                                       "Файл настроек прочитан не полностью, остальное взято по умолчанию.");
}

QString TSettings::StatusNotKept()
{
    return QCoreApplication::translate("TSettings", "Выбор в меню 'Настройки' не будет сохранен.");
}

namespace {

const QString kOutput = QStringLiteral("MIDI/output");
const QString kInputs = QStringLiteral("MIDI/inputs");
const QString kInstrument = QStringLiteral("MIDI/instrument");
// QSettings keeps keys of no group in the INI file's [General] section.
const QString kLanguage = QStringLiteral("language");

bool IsLanguage(const QString& v)
{
    return v == QLatin1String("auto") || v == QLatin1String("ru") || v == QLatin1String("en");
}

constexpr int kLastProgram = 127;

}  // namespace

QString TSettings::Path(const QByteArray& xdgConfigHome, const QString& home)
{
    // Only an absolute XDG_CONFIG_HOME counts: "/x" gives "/x/ladoton/ladoton.conf", while an
    // empty or relative value gives home + "/.config/ladoton/ladoton.conf".
    const QString base = xdgConfigHome.startsWith('/') ? QFile::decodeName(xdgConfigHome) : home + "/.config";
    return base + QStringLiteral("/ladoton/ladoton.conf");
}

QString TSettings::PathFromEnvironment() { return Path(qgetenv("XDG_CONFIG_HOME"), QDir::homePath()); }

TSettings::TSettings(const QString& path)
{
    // With no path, file_ stays null, so every getter returns its default and Write does nothing.
    if (path.isEmpty())
        return;
    file_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    QString reason;
    // Each later check overwrites reason, so standard error shows only the last problem found.
    if (file_->status() == QSettings::AccessError)
        reason = QFileInfo(path).isDir() ? QStringLiteral("is a folder") : QStringLiteral("cannot be read");
    else if (file_->status() == QSettings::FormatError)
        reason = QStringLiteral("holds lines that are no settings");
    const auto instrument = file_->value(kInstrument);
    bool number = false;
    // "abc" fails the number test, and "200" is a number above 127; either one is reported.
    if (instrument.isValid() && (instrument.toInt(&number) < 0 || instrument.toInt() > kLastProgram || !number))
        reason = QStringLiteral("instrument=%1 is not a program 0-127").arg(instrument.toString());
    const QVariant language = file_->value(kLanguage);
    if (language.isValid() && !IsLanguage(language.toString()))
        reason = QStringLiteral("language=%1 is none of auto, ru, en").arg(language.toString());
    // A bad file is still used, because each getter checks its own value again.
    if (!reason.isEmpty()) {
        readProblem_ = StatusUnreadable();
        std::fprintf(stderr, "ladoton: the settings file %s %s\n", qPrintable(path), qPrintable(reason));
    }
}

TSettings::~TSettings() = default;

std::optional<std::string> TSettings::MidiOutput() const
{
    // An empty value counts as never chosen.
    const QVariant v = file_ ? file_->value(kOutput) : QVariant();
    if (!v.isValid() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString().toStdString();
}

void TSettings::SetMidiOutput(const std::string& value) { Write(kOutput, QString::fromStdString(value)); }

std::optional<std::vector<std::string>> TSettings::MidiInputs() const
{
    // contains tells a list never saved (nullopt) from one saved empty; empty names are dropped.
    if (!file_ || !file_->contains(kInputs))
        return std::nullopt;
    std::vector<std::string> names;
    for (const QString& name : file_->value(kInputs).toStringList())
        if (!name.isEmpty())
            names.push_back(name.toStdString());
    return names;
}

void TSettings::SetMidiInputs(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    Write(kInputs, list);
}

int TSettings::Instrument() const
{
    bool number = false;
    const int program = file_ ? file_->value(kInstrument).toInt(&number) : 0;
    // A non-number or out-of-range value gives 0, the piano.
    return number && program >= 0 && program <= kLastProgram ? program : 0;
}

void TSettings::SetInstrument(int program)
{
    // A program outside 0-127 is ignored without notice.
    if (program >= 0 && program <= kLastProgram)
        Write(kInstrument, program);
}

QString TSettings::Language() const
{
    const QString v = file_ ? file_->value(kLanguage).toString() : QString();
    return IsLanguage(v) ? v : QStringLiteral("auto");
}

void TSettings::SetLanguage(const QString& language)
{
    if (IsLanguage(language))
        Write(kLanguage, language);
}

void TSettings::Write(const QString& key, const QVariant& value)
{
    // An unchanged value is not written, so the file is not rewritten for nothing.
    if (!file_ || file_->value(key) == value)
        return;
    file_->setValue(key, value);
    file_->sync();
    // writeFailed_ limits the message and OnStatus to the first failure; later failures stay
    // silent.
    if (file_->status() != QSettings::AccessError || writeFailed_)
        return;
    writeFailed_ = true;
    std::fprintf(stderr, "ladoton: the settings file %s cannot be written\n", qPrintable(file_->fileName()));
    if (OnStatus)
        OnStatus(StatusNotKept());
}

std::optional<std::string> StartingMidiOutput(const TSettings& settings, bool variableSet, IMidiPorts& ports)
{
    const std::optional<std::string> remembered = settings.MidiOutput();
    // When the environment variable is set, it takes precedence, and nullopt leaves the choice to
    // the caller.
    if (variableSet || !remembered)
        return std::nullopt;
    // Only values that name a port are checked; any other value is returned as it is.
    const std::optional<std::string> part = MidiOutPortPart(*remembered);
    if (part && !FindPortName(ports.OutputPorts(), *part)) {
        std::fprintf(stderr,
                     "ladoton: the MIDI output port \"%s\" chosen before is gone; the built-in synthesizer plays\n",
                     part->c_str());
        return std::nullopt;
    }
    return remembered;
}

std::optional<std::vector<std::string>> StartingMidiInputs(const TSettings& settings, IMidiPorts& ports)
{
    std::optional<std::vector<std::string>> names = settings.MidiInputs();
    // nullopt and an empty list are returned unchanged.
    if (!names || names->empty())
        return names;
    const std::vector<std::string> present = ports.InputPorts();
    // Each missing port is reported and removed; the list may end up empty but is still returned.
    std::erase_if(*names, [&](const std::string& name) {
        const bool gone = std::find(present.begin(), present.end(), name) == present.end();
        if (gone)
            std::fprintf(stderr, "ladoton: the MIDI input port \"%s\" chosen before is gone\n", name.c_str());
        return gone;
    });
    return names;
}
