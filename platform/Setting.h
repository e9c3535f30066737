#pragma once

#include "Services.h"
#include "SettingsStore.h"

#include <QString>

#include <optional>

namespace platform {

// One value of the settings key, declared once with its name, type and
// default, and read and written only through that declaration, so a name is
// never spelled twice. The module that owns a value declares it in its own
// header:
//
//     inline const platform::Setting<bool> kMostrarAniversarios { "Aniv", true };
//     if (kMostrarAniversarios.read()) ...
//
// Reads and writes go through platform::settings() and report failures as
// SettingsError, like the store itself.
template <class T> struct Setting
{
    const char* name;
    T defaultValue {};
    const char* subkey = "";

    QString key() const { return QString::fromLatin1(name); }
    QString subkeyName() const { return QString::fromLatin1(subkey); }

    // Through the program's store (platform::settings()).
    T read() const { return read(settings()); }
    // The value, creating it with the default when missing.
    T readOrCreate() const { return readOrCreate(settings()); }
    void write(const T& value) const { write(settings(), value); }
    void remove() const { settings().remove(key(), subkeyName()); }

    // Through a given store (start-up and rules that receive their store).
    T read(const SettingsStore& store) const;
    // The stored value, or nothing when the name is missing.
    std::optional<T> find(const SettingsStore& store) const;
    T readOrCreate(SettingsStore& store) const;
    void write(SettingsStore& store, const T& value) const;
};

namespace detail {
inline QString toText(const QString& v)
{
    return v;
}
inline QString toText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
inline QString toText(int v)
{
    return QString::number(v);
}
inline void fromText(const QString& text, QString& out)
{
    out = text;
}
inline void fromText(const QString& text, bool& out)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return;
    out = t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("s")
        || t == QLatin1String("sim");
}
inline void fromText(const QString& text, int& out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        out = v;
}
} // namespace detail

template <class T> T Setting<T>::read(const SettingsStore& store) const
{
    return find(store).value_or(defaultValue);
}

template <class T> std::optional<T> Setting<T>::find(const SettingsStore& store) const
{
    const auto v = store.value(key(), subkeyName());
    if (!v)
        return std::nullopt;
    T out = defaultValue;
    detail::fromText(*v, out);
    return out;
}

template <class T> T Setting<T>::readOrCreate(SettingsStore& store) const
{
    T out = defaultValue;
    detail::fromText(store.readOrCreate(key(), detail::toText(defaultValue), subkeyName()), out);
    return out;
}

template <class T> void Setting<T>::write(SettingsStore& store, const T& value) const
{
    store.setValue(key(), detail::toText(value), subkeyName());
}

} // namespace platform
