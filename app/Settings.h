#pragma once

// The choices made in "Настройки", kept from one run to the next: an INI
// file read with QSettings at $XDG_CONFIG_HOME/ladoton/ladoton.conf
// (~/.config/ladoton/ladoton.conf when the variable is unset or not an
// absolute path). What a file holds that cannot be used counts as not
// remembered; what can be used is kept, also when the file is written again.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMidiPorts;
class QSettings;

class TSettings {
public:
    // The file the environment names.
    static QString PathFromEnvironment();
    static QString Path(const QByteArray& xdgConfigHome, const QString& home);

    // Reads the file at once (a missing file remembers nothing). An empty
    // path keeps nothing: every choice is forgotten at the end of the run.
    explicit TSettings(const QString& path);
    ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    // What went wrong reading the file, for one status line (empty: nothing).
    QString ReadProblem() const { return readProblem_; }

    // "[MIDI] output": a value in the form LADOTON_MIDI_OUT takes.
    std::optional<std::string> MidiOutput() const;
    void SetMidiOutput(const std::string& value);
    // "[MIDI] inputs": the names of the connected input ports; nullopt when
    // none were ever chosen (an empty list is a choice: none).
    std::optional<std::vector<std::string>> MidiInputs() const;
    void SetMidiInputs(const std::vector<std::string>& names);
    // "[MIDI] instrument": a General MIDI program 0-127; 0 unless chosen.
    int Instrument() const;
    void SetInstrument(int program);

    // "[General] language": "auto" (as the system says), "ru" or "en".
    QString Language() const;
    void SetLanguage(const QString& language);

    // Told once when a choice cannot be written (the status line's text).
    std::function<void(const QString&)> OnStatus;

    // The status line's texts, in the language in use.
    static QString StatusUnreadable();
    static QString StatusNotKept();

private:
    void Write(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> file_;
    QString readProblem_;
    bool writeFailed_ = false;
};

// The output device 0 opens at start: LADOTON_MIDI_OUT when set (variableSet),
// else the remembered one, unless it names a port that is gone (said in one
// "ladoton:" line): then the default. nullopt: the default.
std::optional<std::string> StartingMidiOutput(const TSettings& settings, bool variableSet, IMidiPorts& ports);
// The input ports to connect at start when LADOTON_MIDI_IN is unset: the
// remembered ones that exist (one "ladoton:" line for each that is gone);
// nullopt when none were ever chosen.
std::optional<std::vector<std::string>> StartingMidiInputs(const TSettings& settings, IMidiPorts& ports);
