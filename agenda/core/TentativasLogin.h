#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace data {
class Connection;
}

namespace agenda::users {

// Wrong passwords slow the next attempt down, per user: no wait after the
// first three in a row, then 1, 2, 4, 8, 16 seconds and at most 30. The
// count is kept in the user's row (SENHAS.FALHAS_LOGIN and ULT_FALHA_LOGIN),
// so closing the panel, changing panels or using another computer of the
// office does not start it again; a right password does.
int esperaAposFalhas(int falhas);
// "Aguarde N segundos...": the refusal while the user must wait.
QString textoEspera(int segundos);

class TentativasLogin
{
public:
    explicit TentativasLogin(data::Connection& connection)
        : m_con(connection)
    {
    }

    // Seconds still to wait before a password of this user may be checked; 0 when it may.
    int esperaRestante(int codUsu, const QDateTime& agora);
    // A wrong password: returns the wait before the next attempt.
    int registrarFalha(int codUsu, const QDateTime& agora);
    // A right password: the count starts again.
    void registrarAcerto(int codUsu);
    int falhas(int codUsu);

private:
    struct Registro
    {
        int falhas = 0;
        QDateTime ultima;
    };
    bool temColunas() const;
    Registro ler(int codUsu);
    void gravar(int codUsu, const Registro& r);

    data::Connection& m_con;
    // A database of the older layout, before its upgrade: counted in memory for this run.
    QHash<int, Registro> m_semColunas;
};

} // namespace agenda::users
