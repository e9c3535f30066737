#pragma once

#include "Clock.h"
#include "FileDialogs.h"
#include "MessageService.h"
#include "SettingsStore.h"
#include "Shell.h"
#include "Sound.h"

namespace platform {

// The effects that tests control, reachable from any window. A program sets
// the real implementations once at start; a test installs scripted ones.
// The services are not owned here.
struct Services
{
    SettingsStore* settings = nullptr;
    MessageService* messages = nullptr;
    Clock* clock = nullptr;
    SoundPlayer* sound = nullptr;
    Shell* shell = nullptr;
    FileDialogs* fileDialogs = nullptr;
};

Services& services();
void setServices(const Services& s);

inline SettingsStore& settings()
{
    return *services().settings;
}
inline MessageService& messages()
{
    return *services().messages;
}
inline Clock& clock()
{
    return *services().clock;
}
inline SoundPlayer& sound()
{
    return *services().sound;
}
inline Shell& shell()
{
    return *services().shell;
}
inline FileDialogs& fileDialogs()
{
    return *services().fileDialogs;
}

// A full set of scripted services, installed for the lifetime of the object.
class ScriptedServices
{
public:
    ScriptedServices();
    ~ScriptedServices();
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    MemorySettingsStore settings;
    ScriptedMessageService messages;
    ManualClock clock;
    ScriptedSoundPlayer sound;
    ScriptedShell shell;
    ScriptedFileDialogs fileDialogs;

private:
    Services m_previous;
};

} // namespace platform
