#pragma once

#include "agenda/core/data/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace agenda::importar {

// A user of a version 2.7 database.
struct Usuario27
{
    int codigo = 0;
    QString nome;
    QString texto() const { return QString::number(codigo) + QLatin1Char('-') + nome; }
};

// Opens a version 2.7 database: a file of our own format, or a Jet file of
// the earlier Windows releases, whose tables are first copied (read through
// mdbtools) into a file of `pastaTemporaria`, which must outlive the
// connection. Throws data::DbError.
std::unique_ptr<data::Connection> abrirBanco27(const QString& arquivo, QTemporaryDir* pastaTemporaria = nullptr);
QList<Usuario27> usuarios27(data::Connection& antigo);
// The typed password against the user's stored one (plain in older files, or a hash).
bool senhaConfere27(data::Connection& antigo, int codigo, const QString& senha);

// The safety copy of the database in use before an import: "tv_old" + HHMMSS
// + ".mdb" beside it. Returns its path, empty with erro on failure.
QString copiaDeSeguranca(data::Connection& atual, const QTime& agora, QString* erro);

struct Progresso
{
    std::function<void(const QString& rotulo, int linhas)> tabela;
    std::function<void()> avancar;
};

struct Resultado27
{
    bool ok = false;
    int linhas = 0; // rows written (all rolled back when !ok)
    QString falha; // the first failure's text
};

// Copies the old user's contacts, contact groups, appointments from three days
// before `hoje` on, finance entries, web sites and e-mail accounts into the
// user `usuario` of the database in use, in one transaction: one failed row
// and nothing is kept. Columns of the older file that are missing are left
// empty; "Outro Fone" goes into FONE3.
Resultado27 importar27(data::Connection& atual, data::Connection& antigo, int codigoAntigo, int usuario,
    const QDate& hoje, const Progresso& progresso = {});

QString textoDicas27();

} // namespace agenda::importar
