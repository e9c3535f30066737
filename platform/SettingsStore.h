#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>

namespace platform {

class SettingsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The per-user settings key of the agenda ("\Control Panel\DIZ3") and its
// subkeys ("pos_icn"). Value names are compared without regard to case.
// Every operation reports a failure to read or write as SettingsError.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // subkey: empty for the key itself, or a subkey name such as "pos_icn".
    virtual std::optional<QString> value(const QString& name, const QString& subkey = {}) const = 0;
    virtual void setValue(const QString& name, const QString& value, const QString& subkey = {}) = 0;
    virtual void remove(const QString& name, const QString& subkey = {}) = 0;
    virtual QStringList names(const QString& subkey = {}) const = 0;

    // The value, or the default when missing; a missing value is created with the default.
    QString readOrCreate(const QString& name, const QString& defaultValue = {}, const QString& subkey = {});
    QString readString(const QString& name, const QString& defaultValue = {}, const QString& subkey = {}) const;
    bool readBool(const QString& name, bool defaultValue = false, const QString& subkey = {}) const;
    void writeBool(const QString& name, bool value, const QString& subkey = {});
};

// The real store: an INI file on Linux (the user's config folder), the
// registry key HKEY_CURRENT_USER\Control Panel\DIZ3 on Windows.
class FileSettingsStore : public SettingsStore
{
public:
    // An empty path means the platform's default location.
    explicit FileSettingsStore(QString path = {});
    static QString defaultPath();
    QString path() const { return m_path; }

    std::optional<QString> value(const QString& name, const QString& subkey = {}) const override;
    void setValue(const QString& name, const QString& value, const QString& subkey = {}) override;
    void remove(const QString& name, const QString& subkey = {}) override;
    QStringList names(const QString& subkey = {}) const override;

private:
    QString m_path;
};

// In-memory store for tests; can be told to fail.
class MemorySettingsStore : public SettingsStore
{
public:
    std::optional<QString> value(const QString& name, const QString& subkey = {}) const override;
    void setValue(const QString& name, const QString& value, const QString& subkey = {}) override;
    void remove(const QString& name, const QString& subkey = {}) override;
    QStringList names(const QString& subkey = {}) const override;

    bool failReads = false;
    bool failWrites = false;

private:
    struct Entry
    {
        QString name;
        QString value;
    };
    // subkey (lower case) -> name (lower case) -> entry with the name as first written
    std::map<QString, std::map<QString, Entry>> m_data;
};

} // namespace platform
