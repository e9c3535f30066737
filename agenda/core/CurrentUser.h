#pragma once

#include <QString>

namespace agenda {

// The logged-in user and the run's flags. One instance, owned by the main
// window for the whole run; every feature reads it.
struct CurrentUser
{
    QString multiUserMarker; // "REDE" when some user row has MODO filled
    int code = 1; // COD_USU
    bool mainWindowAllowed = false; // a password was just accepted
    QString passwordHash; // SENHA_AG as stored (a salted hash)
    QString name; // USUARIO
    bool inTray = false;
    QString lockMode; // TIPO: "INICIAL" or "SEMPRE"
    bool alertInProgress = false;
    QString alertSound = QStringLiteral("cumpro.wav"); // ALERTA
    int birthdayDaysAhead = 0; // DIAS_ANTES
    bool birthdayNotice = false; // AVISAR_ANIV
    QString databaseFolder; // empty for the local database
    QString loginWindowUp = QStringLiteral("N");
    bool networkFallback = false;
    bool settingsChanged = false;
    int financialAlertInterval = 1800;
    int financialAlertCountdown = 1800;
    bool permFolha = false;
    bool permCaixa = false;
    bool permOrca = false;
    bool permRec = false;
    QString level; // NIVEL
    int persistenceCountdown = 0; // seconds
    int persistenceReload = 0; // seconds
    bool persistenceOn = false;

    bool isAdministrator() const { return level == QLatin1String("Administrador"); }

    // TEMPO_PERS minutes -> countdown and reload in seconds; on when above 0.
    void setPersistenceMinutes(int minutes)
    {
        persistenceReload = minutes * 60;
        persistenceCountdown = persistenceReload;
        persistenceOn = persistenceReload > 0;
    }
};

} // namespace agenda
