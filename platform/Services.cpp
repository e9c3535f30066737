/*
 * Keeps the process-wide service pointers. ScriptedServices installs its own members when built
 * and restores the earlier set when destroyed.
 */
#include "Services.h"

namespace platform {

namespace {
Services g_services;
}

Services& services()
{
    return g_services;
}

void setServices(const Services& s)
{
    g_services = s;
}

ScriptedServices::ScriptedServices()
    : m_previous(g_services)
{
    g_services = { &settings, &messages, &clock, &sound, &shell, &fileDialogs };
}

ScriptedServices::~ScriptedServices()
{
    g_services = m_previous;
}

} // namespace platform
