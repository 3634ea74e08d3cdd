// The module's entry point: the one object the program reaches it through.

#include "platform/audio/PulseCapture.h"
#include "platform/audio/VoiceInput.h"

namespace {

// The menu asks while the user waits for it to open.
constexpr int kListingDeadlineMs = 1000;

class TPulseVoiceModule final : public IVoiceModule {
public:
    std::vector<std::string> Sources(std::string& defaultSource, std::string& error) override
    {
        return PulseSources(defaultSource, error, kListingDeadlineMs);
    }
    std::unique_ptr<IVoiceListener> Listen(const std::string& namePart, TVoiceHandler handler) override
    {
        return std::make_unique<TPulseListener>(namePart, std::move(handler));
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IVoiceModule* ladoton_voice_module()
{
    static TPulseVoiceModule module;
    return &module;
}
