#pragma once

#include <QString>

namespace agenda {

// The logged-in user and the run's flags. One instance, owned by the main
// window for the whole run; the desk's own windows (login, users) write it,
// features read it through AgendaShell::user().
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
    int financialAlertInterval = 1800; // seconds between bills-due alerts
    bool permFolha = false;
    bool permCaixa = false;
    bool permOrca = false;
    bool permRec = false;
    QString level; // NIVEL
    int persistenceReload = 0; // seconds between persistence lists
    bool persistenceOn = false;

    bool isAdministrator() const { return level == QLatin1String("Administrador"); }

    // TEMPO_PERS minutes -> the interval in seconds; on when above 0.
    void setPersistenceMinutes(int minutes)
    {
        persistenceReload = minutes * 60;
        persistenceOn = persistenceReload > 0;
    }
};

} // namespace agenda
