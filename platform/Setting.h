#pragma once

#include "Services.h"
#include "SettingsStore.h"

#include <QString>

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
    T read() const;
    // The value, creating it with the default when missing.
    T readOrCreate() const;
    void write(const T& value) const;
    void remove() const { settings().remove(key(), QString::fromLatin1(subkey)); }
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

template <class T> T Setting<T>::read() const
{
    T out = defaultValue;
    if (const auto v = settings().value(key(), QString::fromLatin1(subkey)))
        detail::fromText(*v, out);
    return out;
}

template <class T> T Setting<T>::readOrCreate() const
{
    T out = defaultValue;
    const QString text = settings().readOrCreate(key(), detail::toText(defaultValue), QString::fromLatin1(subkey));
    detail::fromText(text, out);
    return out;
}

template <class T> void Setting<T>::write(const T& value) const
{
    settings().setValue(key(), detail::toText(value), QString::fromLatin1(subkey));
}

} // namespace platform
