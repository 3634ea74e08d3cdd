/*
 * Stands in for the MIDI port system in tests: the public name lists are what the port queries
 * return, and names in failing refuse to open with a reason. Opening records the handler under the
 * port name and returns a Port whose destruction removes that entry, so closing a port means
 * dropping the returned object. Send looks up the handler under the mutex and calls it after
 * releasing the lock, on whatever thread the test calls it from.
 */
#pragma once

// Ports that exist only in the test: inputs that open (or refuse to) and
// take messages the test sends, and output names for the menu.

#include "platform/mididevices/MidiInput.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FakeMidiPorts : public IMidiPorts {
public:
    std::vector<std::string> inputs{"Keys A", "Keys B", "Broken keys"};
    std::vector<std::string> hardware{"Keys A"};
    std::vector<std::string> outputs{"Out A", "Out B", "Broken out"};
    std::set<std::string> failing{"Broken keys"};

    std::vector<std::string> InputPorts() override { return inputs; }
    std::vector<std::string> HardwareInputPorts() override { return hardware; }
    std::vector<std::string> OutputPorts() override { return outputs; }

    std::unique_ptr<TMidiInputPort> OpenInput(const std::string& name, TMidiInputHandler handler,
                                              std::string& reason) override
    {
        if (failing.count(name)) {
            reason = "cannot connect to MIDI input port " + name;
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        // A second open of the same name replaces the earlier handler, because the map entry is
        // overwritten.
        open_[name] = std::move(handler);
        return std::make_unique<Port>(this, name);
    }

    bool IsOpen(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        return open_.count(name) != 0;
    }

    // A message as the port would deliver it (false when the port is closed).
    bool Send(const std::string& name, std::vector<unsigned char> bytes)
    {
        TMidiInputHandler handler;
        {
            std::lock_guard lock(mutex_);
            auto it = open_.find(name);
            if (it == open_.end())
                return false;
            // Copied so the call can run without the lock; a port closed meanwhile cannot pull the
            // handler out from under the call.
            handler = it->second;
        }
        handler(bytes.data(), bytes.size());
        return true;
    }

private:
    struct Port : TMidiInputPort {
        Port(FakeMidiPorts* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
        ~Port() override
        {
            std::lock_guard lock(owner_->mutex_);
            owner_->open_.erase(name_);
        }
        // A plain pointer, so the FakeMidiPorts must outlive every Port it returned.
        FakeMidiPorts* owner_;
        std::string name_;
    };

    mutable std::mutex mutex_;
    std::map<std::string, TMidiInputHandler> open_;
};
