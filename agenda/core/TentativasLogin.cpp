/*
 * Counts wrong passwords per user and turns them into a growing wait before the next try. Records
 * live in the FALHAS_LOGIN and ULT_FALHA_LOGIN columns of SENHAS when the database has both, and
 * otherwise in the object's map m_semColunas. ler and gravar choose the store on each call, and
 * the public methods read, change and write one record at a time.
 */
#include "TentativasLogin.h"

#include "Users.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"

#include <algorithm>

namespace agenda::users {

namespace {
constexpr int kLivres = 3;
constexpr int kMaxima = 30;
} // namespace

int esperaAposFalhas(int falhas)
{
    // The first three failures cost no wait.
    if (falhas < kLivres)
        return 0;
    // From the third failure on, the wait doubles: 3 gives 1 s, 4 gives 2, 5 gives 4, 6 gives 8,
    // and 7 gives 16. From 8 on the exponent stops at 5, and 32 is capped at 30. The exponent cap
    // also keeps the shift small for any count.
    const int expoente = std::min(falhas - kLivres, 5);
    return std::min(kMaxima, 1 << expoente);
}

QString textoEspera(int segundos)
{
    return QStringLiteral("Muitas tentativas com senha errada para esse usuário. Aguarde %1 %2 para tentar de novo.")
        .arg(segundos)
        .arg(segundos == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

bool TentativasLogin::temColunas() const
{
    return m_con.hasColumn(QStringLiteral("SENHAS"), QStringLiteral("FALHAS_LOGIN"))
        && m_con.hasColumn(QStringLiteral("SENHAS"), QStringLiteral("ULT_FALHA_LOGIN"));
}

TentativasLogin::Registro TentativasLogin::ler(int codUsu)
{
    if (!temColunas())
        return m_semColunas.value(codUsu);
    data::DataSet ds(m_con);
    ds.setSql(QStringLiteral("SELECT FALHAS_LOGIN, ULT_FALHA_LOGIN FROM SENHAS WHERE COD_USU=:C"));
    ds.setParam(QStringLiteral("C"), codUsu);
    ds.open();
    Registro r;
    // A code with no SENHAS row reads as a default record.
    if (ds.isEmpty())
        return r;
    ds.first();
    r.falhas = ds.asInteger(QStringLiteral("FALHAS_LOGIN"));
    r.ultima = ds.asDateTime(QStringLiteral("ULT_FALHA_LOGIN"));
    return r;
}

void TentativasLogin::gravar(int codUsu, const Registro& r)
{
    if (!temColunas()) {
        m_semColunas.insert(codUsu, r);
        return;
    }
    users::gravarFalhasLogin(m_con, codUsu, r.falhas, r.ultima);
}

int TentativasLogin::falhas(int codUsu)
{
    return ler(codUsu).falhas;
}

int TentativasLogin::esperaRestante(int codUsu, const QDateTime& agora)
{
    const Registro r = ler(codUsu);
    const int espera = esperaAposFalhas(r.falhas);
    // There is no wait when the count gives none or no failure time is recorded.
    if (espera == 0 || !r.ultima.isValid())
        return 0;
    const qint64 passados = r.ultima.secsTo(agora);
    // A clock set back (or another computer's clock ahead) never makes the wait longer than its step.
    if (passados < 0)
        return espera;
    // A 4-second wait with 1 second passed leaves 3; once more time has passed than the wait, the
    // result stays 0.
    return int(std::max<qint64>(0, espera - passados));
}

int TentativasLogin::registrarFalha(int codUsu, const QDateTime& agora)
{
    Registro r = ler(codUsu);
    // The wait returned is the one for the count just written, so the caller can show it at once.
    ++r.falhas;
    r.ultima = agora;
    gravar(codUsu, r);
    return esperaAposFalhas(r.falhas);
}

void TentativasLogin::registrarAcerto(int codUsu)
{
    // Writes only when there is a count to clear, sparing a write at each correct login.
    if (ler(codUsu).falhas == 0)
        return;
    gravar(codUsu, Registro {});
}

} // namespace agenda::users
