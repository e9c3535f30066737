#pragma once

#include "agenda/core/data/Connection.h"

#include <QString>

namespace testkit {

// A user as the users' window saves it: a level, a hashed password, the lock
// mode and whether it is the primary user of the computer.
struct User
{
    int code = 1;
    QString name;
    QString level = QStringLiteral("Administrador");
    QString password = QStringLiteral("abc");
    QString tipo = QStringLiteral("SEMPRE");
    bool primario = false;
};

// Adds the user's row to SENHAS (the lock and start options of a new user,
// no alert sound, no birthday notice).
void addUser(data::Connection& connection, const User& user);

} // namespace testkit
