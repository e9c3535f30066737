/*
 * Imports a version 2.7 user's data into the database in use. abrirBanco27 opens the old file,
 * first converting a Jet file into a temporary SQLite copy. usuarios27 and senhaConfere27 let the
 * caller pick a user and check the password, and copiaDeSeguranca saves the current database
 * first. importar27 then walks the tabelas list in order, maps the columns each table has on both
 * sides and passes each row to that table's writer, all inside one transaction.
 */
#include "Importar27.h"

#include "BancoJet.h"

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/contacts/sites/SitesDb.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/finance/ledger/FinanceiroDb.h"

#include <QDir>
#include <QFileInfo>

namespace agenda::importar {

namespace {

// Each table's rows are written by the table's owner, which gives them to the
// user and enciphers what it keeps enciphered (site logins, e-mail passwords).
using Gravar = void (*)(data::Connection& atual, int usuario, const QVariantMap& colunas);

// One imported table: its name in both databases, the label shown while it runs, the columns to
// copy and the function that writes a row.
struct Tabela
{
    const char* nome;
    const char* rotulo;
    QStringList colunas; // "ORIGEM" or "ORIGEM>DESTINO"
    Gravar gravar;
};

// Adapts the group writer to the Gravar signature; only GRUPO is read from the row.
void gravarGrupo(data::Connection& atual, int usuario, const QVariantMap& colunas)
{
    contacts::db::incluirTipo(atual, usuario, colunas.value(QStringLiteral("GRUPO")).toString());
}

// Built once on first use, and the list order is the import order. SENHAS is not in the list, so
// users and passwords are never copied.
const QList<Tabela>& tabelas()
{
    static const QList<Tabela> t = {
        { "FONES", "FONES",
            QStringList { "NomeAg", "endereco", "Datanasc", "DiaNasc", "MesNasc", "cidade", "uf", "bairro", "cep",
                "documento", "fone1", "fone2", "Outro Fone>FONE3", "email", "email2", "Site", "obs", "TIPO", "TRABALHO",
                "CARGO", "CPF_CNPJ", "RG_INSC", "AT", "obs2", "EST_CIVIL", "TITULO", "COMPART", "COMPART_POR", "MAE",
                "PAI", "CONJ", "FONE_PAIS", "FONE_CONJ", "RENDA" },
            contacts::db::importarContato },
        { "COMPROMISSO", "COMPROMISSOS",
            QStringList { "TITULO", "DETALHE", "DATAMAR", "HORAMAR", "ITEM", "CUMPRIDO", "GRAMPO", "MES", "REPLICA",
                "DESBLOQ", "AT", "CODIGO" },
            appointments::importarCompromisso },
        { "GRUPOS_CONTATO", "GRUPOS DE CONTATOS", QStringList { "GRUPO" }, gravarGrupo },
        { "FINANCEIRO", "FINANCEIRO",
            QStringList { "ANO", "CATEGORIA", "DESCRICAO", "DESPESAS", "RECEITAS", "DATA", "DIA", "MES", "Ocorrido",
                "ESPECIE", "AT" },
            finance::importarLancamento },
        { "SITES", "SITES", QStringList { "SITE", "SOBRE", "ULT_ACESSO", "LOGIN", "SENHA", "TIPO", "AT" },
            sites::importar },
        { "REG_EMAIL", "CONTAS DE E-MAIL",
            QStringList {
                "SMTP_ID", "POP3_ID", "USUARIO_ID", "SENHA_ID", "NOME_EMAIL", "AUTENTICA", "ENVIADOPOR", "Assinatura" },
            email::EmailDb::importar },
    };
    return t;
}

// Finds a field without regard to case and returns it spelled as the result set has it, because
// older files differ in capitals. Returns empty when the field is absent.
QString campoDe(const data::DataSet& ds, const QString& nome)
{
    for (const QString& f : ds.fieldNames()) {
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    }
    return {};
}

} // namespace

std::unique_ptr<data::Connection> abrirBanco27(const QString& arquivo, QTemporaryDir* pastaTemporaria)
{
    // A missing file fails first, with a text the window recognizes so it can show the message
    // without a detail part.
    if (!QFileInfo(arquivo).isFile())
        throw data::DbError(QStringLiteral("Arquivo não encontrado!"));
    // A file without a Jet or ACE signature is opened directly as our own format.
    if (!pareceJet(arquivo))
        return std::make_unique<data::Connection>(arquivo);
    // A Jet file needs a valid temporary folder to hold its converted copy.
    if (!pastaTemporaria || !pastaTemporaria->isValid())
        throw data::DbError(QStringLiteral("Não há pasta temporária para ler o banco de dados Jet."));
    // The copy's name is fixed, so opening another file with the same folder replaces it;
    // copiarJetParaSqlite removes any earlier file first.
    const QString copia = pastaTemporaria->filePath(QStringLiteral("versao27.db"));
    QString erro;
    if (!copiarJetParaSqlite(arquivo, copia, &erro))
        throw data::DbError(erro);
    return std::make_unique<data::Connection>(copia);
}

QList<Usuario27> usuarios27(data::Connection& antigo)
{
    data::DataSet ds(antigo);
    ds.setSql(QStringLiteral("SELECT COD_USU, USUARIO FROM SENHAS"));
    ds.open();
    QList<Usuario27> l;
    // One entry per SENHAS row, in the order the query returns them.
    for (ds.first(); !ds.eof(); ds.next())
        l.append({ ds.asInteger(QStringLiteral("COD_USU")), ds.asString(QStringLiteral("USUARIO")) });
    return l;
}

bool senhaConfere27(data::Connection& antigo, int codigo, const QString& senha)
{
    const QVariant guardada = antigo.scalar(
        QStringLiteral("SELECT SENHA_AG FROM SENHAS WHERE COD_USU=:COD"), { { QStringLiteral("COD"), codigo } });
    // When the query yields no valid value, the check fails without calling verify; otherwise
    // password::verify compares the typed text with the stored one.
    return guardada.isValid() && password::verify(guardada.toString(), senha);
}

QString copiaDeSeguranca(data::Connection& atual, const QTime& agora, QString* erro)
{
    // Placed in the folder of the database in use; at 14:05:09 the name is "tv_old140509.mdb".
    const QString destino
        = QFileInfo(atual.filePath())
              .absoluteDir()
              .filePath(QStringLiteral("tv_old") + agora.toString(QStringLiteral("HHmmss")) + QStringLiteral(".mdb"));
    // An empty path signals failure, with the reason left in erro by copiarBancoAberto.
    return backup::copiarBancoAberto(atual, destino, erro) ? destino : QString();
}

Resultado27 importar27(data::Connection& atual, data::Connection& antigo, int codigoAntigo, int usuario,
    const QDate& hoje, const Progresso& progresso)
{
    Resultado27 r;
    try {
        // Rows become permanent only through tx.commit after every table. A DbError from any read
        // or writer leaves this scope before the commit.
        data::Transaction tx(atual);
        for (const Tabela& t : tabelas()) {
            const QString nome = QString::fromLatin1(t.nome);
            // A table the old file lacks is skipped, and so is a table with no rows for this user;
            // the progress callback is not called for either.
            if (!antigo.hasTable(nome))
                continue;
            data::DataSet ds(antigo);
            ds.setSql(QStringLiteral("SELECT * FROM ") + nome + QStringLiteral(" WHERE COD_USU=:COD"));
            ds.setParam(QStringLiteral("COD"), codigoAntigo);
            ds.open();
            if (ds.isEmpty())
                continue;
            if (progresso.tabela)
                progresso.tabela(QString::fromLatin1(t.rotulo), ds.recordCount());
            // The columns this older file has, and where they go.
            QStringList origem, destino;
            // Each entry splits at '>': "Outro Fone>FONE3" reads "Outro Fone" into FONE3, while
            // "NomeAg" keeps its own name. A pair is kept only when the old result has the source
            // column and the current table of the same name has the destination, so absent columns
            // never reach the writer.
            for (const QString& c : t.colunas) {
                const QString de = c.section(QLatin1Char('>'), 0, 0);
                const QString para = c.contains(QLatin1Char('>')) ? c.section(QLatin1Char('>'), 1) : de;
                const QString campo = campoDe(ds, de);
                if (!campo.isEmpty() && atual.hasColumn(nome, para)) {
                    origem.append(campo);
                    destino.append(para);
                }
            }
            const bool compromissos = nome == QLatin1String("COMPROMISSO");
            for (ds.first(); !ds.eof(); ds.next()) {
                // Appointments dated more than three days before hoje are skipped. With hoje on
                // the 10th, a DATAMAR on the 7th is kept and one on the 6th is not.
                if (compromissos && ds.asDate(QStringLiteral("DATAMAR")) < hoje.addDays(-3))
                    continue;
                QVariantMap linha;
                for (int i = 0; i < origem.size(); ++i)
                    linha.insert(destino.at(i), ds.value(origem.at(i)));
                // The writer receives only the mapped columns. linhas counts each row written,
                // including rows a later failure takes back.
                t.gravar(atual, usuario, linha);
                ++r.linhas;
                if (progresso.avancar)
                    progresso.avancar();
            }
        }
        tx.commit();
        r.ok = true;
    } catch (const data::DbError& e) {
        r.ok = false;
        r.falha = e.text();
    }
    return r;
}

QString textoDicas27()
{
    return QStringLiteral("Serão importados as tabelas:\r-CONTATOS\r-GRUPOS DE CONTATOS\r-COMPROMISSOS\r-FINANCEIRO\r-"
                          "SITES\r-CONTAS DE E-MAILS\r\r Obs.: Você precisa informar o Banco de dados da versão "
                          "anterior( 2.7 Devo ) . Caso os dados esteja em uma Versão FREE, o processo não é feito aqui "
                          "nesta tela");
}

} // namespace agenda::importar
