#pragma once

#include <typeindex>
#include <unordered_map>

namespace agenda {

// How one feature offers a service to the others without either knowing the
// other's windows. A feature declares a small interface in an `...Api.h`
// header of its own (pure virtual, nothing to link), registers the object that
// implements it while it installs, and any feature looks it up by type when it
// needs it. A lookup that finds nothing means the feature is not installed:
// the caller says so to the user.
//
//     desk.services().provide<CompromissosApi>(painel);
//     if (auto* compromissos = desk.services().find<CompromissosApi>()) ...
//
// Look services up when they are used, not while installing: the order in
// which features install is then free.
class FeatureServices
{
public:
    template <class Api> void provide(Api* service) { m_services[std::type_index(typeid(Api))] = service; }

    template <class Api> Api* find() const
    {
        const auto it = m_services.find(std::type_index(typeid(Api)));
        return it == m_services.end() ? nullptr : static_cast<Api*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> m_services;
};

} // namespace agenda
