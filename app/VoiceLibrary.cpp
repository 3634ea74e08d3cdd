/*
 * Loads the microphone module from the program's directory at most once and keeps it for the rest
 * of the run; VoiceModules starts out pointing at that single loader.
 */
#include "app/VoiceLibrary.h"

#include "platform/audio/VoiceInput.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

class TModuleBesideProgram final : public IVoiceModules {
public:
    IVoiceModule* Load(std::string& error) override
    {
        if (!tried_)
            LoadOnce();
        // Set after the first attempt, so a failed load is not retried; each later call hands back
        // the same module or the first error.
        tried_ = true;
        if (!module_)
            error = error_;
        return module_;
    }

private:
    void LoadOnce()
    {
        // Never unloaded: its listeners' code must stay while any may run.
        QLibrary library(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kVoiceModuleFile));
        if (!library.load()) {
            error_ = library.errorString().toStdString();
            return;
        }
        auto entry = reinterpret_cast<TVoiceModuleEntry>(library.resolve(kVoiceModuleEntry));
        if (!entry) {
            error_ = std::string(kVoiceModuleFile) + " has no " + kVoiceModuleEntry;
            return;
        }
        module_ = entry();
    }

    bool tried_ = false;
    IVoiceModule* module_ = nullptr;
    std::string error_;
};

IVoiceModules& SystemVoiceModules()
{
    static TModuleBesideProgram modules;
    return modules;
}

}  // namespace

// constinit makes this initialized before any dynamic initialization, so code run from other
// static initializers finds it already set.
constinit TService<IVoiceModules> VoiceModules(&SystemVoiceModules);
