#pragma once

#include "agenda/core/CurrentUser.h"

#include <QString>

// Who may set the office phrase, and what a new phrase must be. Each function
// returns the Portuguese refusal, or an empty text when accepted.
namespace agenda::secrets {

// The shortest phrase accepted: it stands alone against a guess on a stolen backup.
constexpr int kFraseMinima = 12;

// Only a user of the administrator's level sets or changes the phrase.
QString recusaDefinir(const CurrentUser& user);

// `haFrase`: the database already has a phrase; `perdida`: the administrator
// declares the current phrase lost (it is then not asked).
QString recusaFrase(const QString& atual, const QString& nova, const QString& confirmacao, bool haFrase, bool perdida);

// The notice shown before the phrase is set or changed.
QString avisoFrase();

} // namespace agenda::secrets
