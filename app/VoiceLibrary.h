#pragma once

// The microphone module, loaded beside the program when a microphone is
// first chosen: PulseAudio's client and aubio come into the process only
// then.

#include "platform/core/Service.h"

#include <string>

class IVoiceModule;

class IVoiceModules {
public:
    virtual ~IVoiceModules() = default;
    // The module, loaded on the first call; nullptr (and the reason in
    // error) when it cannot be loaded. The window's thread only.
    virtual IVoiceModule* Load(std::string& error) = 0;
};

// The module in use: the one beside the program unless replaced.
extern TService<IVoiceModules> VoiceModules;
