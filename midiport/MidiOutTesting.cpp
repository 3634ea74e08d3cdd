/*
 * Puts a recording device behind device 0 for tests. The recorder's constructor installs a factory
 * with SetMidiOutFactory and keeps the one it replaced, which the destructor puts back. Each call
 * of that factory counts an opening in a shared log, then returns either the configured error code
 * with no device or a TRecordingDevice. That device hands each message to a closure that writes
 * into the same log. Every access to the log holds its mutex.
 */
#include "midiport/MidiOutTesting.h"

namespace {

class TRecordingDevice : public TMidiDevice {
public:
    // Records the message, or answers why it cannot (then it is dropped).
    using Record = std::function<std::optional<std::string>(DWORD)>;
    explicit TRecordingDevice(Record record) : record_(std::move(record)) {}
    void Send(std::uint32_t message) override
    {
        // A returned reason means the message was not recorded: the device is marked failed with
        // that reason, and the message is counted as dropped, once per refused message.
        if (std::optional<std::string> failure = record_(message)) {
            Fail(*failure);
            CountDropped();
        }
    }

private:
    Record record_;
};

}  // namespace

TMidiOutRecorder::TMidiOutRecorder(MMRESULT openResult) : log_(std::make_shared<Log>())
{
    // The devices share the log, so one that outlives the recorder still works.
    previous_ = SetMidiOutFactory([log = log_, openResult]() -> TMidiOutOpening {
        {
            std::lock_guard lock(log->mutex);
            // An opening is counted before openResult is looked at, so failed openings count too.
            ++log->opens;
        }
        if (openResult != MMSYSERR_NOERROR)
            return {nullptr, openResult};
        return {std::make_unique<TRecordingDevice>([log](DWORD message) -> std::optional<std::string> {
                    std::lock_guard lock(log->mutex);
                    // With failAfter 2, the first two messages are stored; the third and every
                    // later one returns the reason and is not stored. Clear does not reset
                    // failAfter.
                    if (log->failAfter && log->messages.size() >= *log->failAfter)
                        return log->failure;
                    log->messages.push_back(message);
                    return std::nullopt;
                }),
                MMSYSERR_NOERROR};
    });
}

TMidiOutRecorder::~TMidiOutRecorder() { SetMidiOutFactory(std::move(previous_)); }

std::vector<DWORD> TMidiOutRecorder::Messages() const
{
    std::lock_guard lock(log_->mutex);
    return log_->messages;
}

int TMidiOutRecorder::Opens() const
{
    std::lock_guard lock(log_->mutex);
    return log_->opens;
}

void TMidiOutRecorder::Clear()
{
    std::lock_guard lock(log_->mutex);
    log_->messages.clear();
    log_->opens = 0;
}

void TMidiOutRecorder::FailAfter(std::size_t messages, std::string reason)
{
    std::lock_guard lock(log_->mutex);
    log_->failAfter = messages;
    log_->failure = std::move(reason);
}
