/*
 * Inserts a SENHAS row from a User, storing the password through agenda::password::hash and fixed
 * values for the other columns: BLOQ_LOGIN and MOSTRAR_INI 1, TEMPO_PERS 10, an empty ALERTA,
 * AVISAR_ANIV and DIAS_ANTES 0.
 */
#include "Usuarios.h"

#include "agenda/core/PasswordHash.h"

namespace testkit {

void addUser(data::Connection& connection, const User& u)
{
    connection.execute(
        QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, NIVEL, TIPO, PRIMARIO, BLOQ_LOGIN, "
                       "MOSTRAR_INI, TEMPO_PERS, ALERTA, AVISAR_ANIV, DIAS_ANTES) "
                       "VALUES (:COD, :NOME, :SENHA, :NIVEL, :TIPO, :PRIM, 1, 1, 10, '', 0, 0)"),
        { { QStringLiteral("COD"), u.code }, { QStringLiteral("NOME"), u.name },
            { QStringLiteral("SENHA"), agenda::password::hash(u.password) }, { QStringLiteral("NIVEL"), u.level },
            { QStringLiteral("TIPO"), u.tipo }, { QStringLiteral("PRIM"), u.primario } });
}

} // namespace testkit
