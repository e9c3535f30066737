/*
 * Builds filter texts and lookup tables for the contact list, and implements ListaContatos, the
 * shared data set over FONES that other features reach as ContatosApi. The list is read lazily:
 * trocarUsuario closes it and marks it pending, and the next dataSet() call reopens it through
 * reabrir, which emits reaberta. The birthday panel registers here the data set it shows and the
 * SQL selection for letters. Observers are told of the changes the contact window makes.
 */
#include "ListaContatos.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/ui/kit/UiKit.h"

#include <algorithm>

namespace contacts {

QString literalFiltro(const QString& valor)
{
    QString v = valor;
    // Example: O'Neil becomes 'O''Neil'.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString filtroTipo(const QString& tipo)
{
    return QStringLiteral("TIPO=") + literalFiltro(tipo);
}

QString filtroTipoDoUsuario(const QString& tipo, int codUsu)
{
    // The user code is compared as quoted text, e.g. type Amigos for user 7 gives TIPO='Amigos'
    // AND COD_USU='7'.
    return filtroTipo(tipo) + QStringLiteral(" AND COD_USU=") + literalFiltro(QString::number(codUsu));
}

QString filtroBusca(const QString& coluna, const QString& texto, bool iniciais)
{
    // Example: Ana in NomeAg gives NomeAg LIKE 'Ana%' with iniciais and NomeAg LIKE '%Ana%'
    // without.
    const QString padrao = (iniciais ? QString() : QStringLiteral("%")) + texto + QStringLiteral("%");
    return coluna + QStringLiteral(" LIKE ") + literalFiltro(padrao);
}

const QList<CampoPesquisa>& camposPesquisa()
{
    static const QList<CampoPesquisa> campos = {
        { QStringLiteral("Nome"), QStringLiteral("NomeAg") },
        { QStringLiteral("Endereço"), QStringLiteral("Endereco") },
        { QStringLiteral("Cidade"), QStringLiteral("Cidade") },
        { QStringLiteral("UF"), QStringLiteral("UF") },
        { QStringLiteral("Fone-Com"), QStringLiteral("Fone1") },
        { QStringLiteral("Fone-Pes"), QStringLiteral("Fone2") },
        { QStringLiteral("Onde Trabalha"), QStringLiteral("Trabalho") },
        { QStringLiteral("Cargo"), QStringLiteral("Cargo") },
        { QStringLiteral("Bairro"), QStringLiteral("Bairro") },
        { QStringLiteral("1º e-mail"), QStringLiteral("Email") },
        { QStringLiteral("Outro Fone"), QStringLiteral("[Fone3]") },
        { QStringLiteral("2º e-mail"), QStringLiteral("Email2") },
        { QStringLiteral("Site"), QStringLiteral("Site") },
        { QStringLiteral("CPF"), QStringLiteral("CPF_CNPJ") },
        { QStringLiteral("RG/INSC"), QStringLiteral("RG_INSC") },
        { QStringLiteral("CEP"), QStringLiteral("CEP") },
    };
    return campos;
}

ColunaTrocavel colunaTrocavel(int posicao)
{
    static const char* const colunas[]
        = { "Cidade", "Fone4", "Email", "Email2", "Site", "Datanasc", "Bairro", "Endereco", "Tipo", "Cargo",
              "Profissao", "CPF_CNPJ", "RG_INSC", "CEP", "EST_CIVIL", "CONJ", "MAE", "PAI", "RENDA", "TITULO" };
    // Out-of-range positions are clamped: 0 gives Cidade and 25 gives TITULO.
    const int p = std::clamp(posicao, 1, 20);
    const QString c = QString::fromLatin1(colunas[p - 1]);
    // Only these two columns get a title other than their own name.
    if (c == QLatin1String("EST_CIVIL"))
        return { c, QStringLiteral("ESTADO CIVIL") };
    if (c == QLatin1String("CONJ"))
        return { c, QStringLiteral("CÔNJUGE") };
    return { c, c };
}

QStringList gruposDoUsuario(data::Connection& connection, int codUsu)
{
    data::DataSet ds(connection);
    db::abrirTipos(ds, codUsu);
    QStringList grupos;
    for (ds.first(); !ds.eof(); ds.next())
        grupos << ds.asString(QStringLiteral("GRUPO"));
    return grupos;
}

QStringList tiposDeContato(data::Connection& connection, int codUsu)
{
    // The three built-in types are always present. Blank and repeated groups are skipped, and the
    // sort is case-insensitive over all of them.
    QStringList tipos = { QStringLiteral("Pessoal"), QStringLiteral("Clientes"), QStringLiteral("Comercial") };
    for (const QString& g : gruposDoUsuario(connection, codUsu))
        if (!g.trimmed().isEmpty() && !tipos.contains(g))
            tipos << g;
    tipos.sort(Qt::CaseInsensitive);
    return tipos;
}

ListaContatos::ListaContatos(data::Connection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_ds(std::make_unique<data::DataSet>(connection))
{
    setObjectName(QStringLiteral("ListaContatos"));
    m_ds->setObjectName(QStringLiteral("ADO_FONES"));
}

ListaContatos::~ListaContatos() = default;

QString ListaContatos::consulta()
{
    return db::consultaLista();
}

data::DataSet& ListaContatos::dataSet()
{
    if (m_pendente) {
        // Cleared first: reading the list emits reaberta, whose handlers use the list.
        m_pendente = false;
        // The failure handler is told and the list stays closed. Because m_pendente is already
        // false, no new read is tried here until trocarUsuario or reabrir.
        agenda::dbStep([this] { reabrir(m_codUsu); },
            [this](const data::DbError& e) {
                if (m_aoFalhar)
                    m_aoFalhar(e);
            });
    }
    return *m_ds;
}

void ListaContatos::trocarUsuario(int codUsu)
{
    // Closing at once makes lida() false, so the birthday notice uses the per-day query instead of
    // the previous user's list.
    m_ds->close();
    m_codUsu = codUsu;
    m_pendente = true;
}

void ListaContatos::reabrir(int codUsu)
{
    m_pendente = false;
    m_ds->close();
    // Params, filter and the filtered flag are reset so nothing left by the birthday panel or a
    // previous user carries into the new read.
    m_ds->clearParams();
    m_ds->setSql(consulta());
    m_ds->setParam(QStringLiteral("COD_USU"), codUsu);
    m_ds->setFiltered(false);
    m_ds->setFilter(QString());
    m_ds->open();
    m_ds->setSort(QStringLiteral("NOMEAG ASC"));
    // Sorting keeps the current row, the first one read: a list read anew starts at its top.
    m_ds->first();
    // Set only after the read succeeds: a throwing open leaves the previous code in place.
    m_codUsu = codUsu;
    emit reaberta();
}

void ListaContatos::setAniversariantes(data::DataSet* ds, bool porPeriodo)
{
    m_aniv = ds;
    m_porPeriodo = porPeriodo;
}

// Reads one row by index: AUTOCOD as an integer, every other field as text.
ContatoResumo ListaContatos::resumo(const data::DataSet& ds, int row)
{
    auto v = [&](const char* c) { return ds.valueAt(row, QString::fromLatin1(c)).toString(); };
    ContatoResumo r;
    r.codigo = ds.valueAt(row, QStringLiteral("AUTOCOD")).toInt();
    r.nome = v("NOMEAG");
    r.email = v("EMAIL");
    r.email2 = v("EMAIL2");
    r.endereco = v("ENDERECO");
    r.bairro = v("BAIRRO");
    r.cidade = v("CIDADE");
    r.uf = v("UF");
    r.cep = v("CEP");
    r.diaNasc = v("DIANASC");
    r.mesNasc = v("MESNASC");
    r.fone1 = v("FONE1");
    r.fone2 = v("FONE2");
    r.fone3 = v("FONE3");
    return r;
}

std::optional<ConsultaSql> ListaContatos::destinatariosDasCartas() const
{
    // The selection is offered only while Enviar cartas has set the flag.
    if (!m_enviarCartas)
        return std::nullopt;
    return m_selecaoCartas;
}

void ListaContatos::esquecerDestinatariosDasCartas()
{
    m_enviarCartas = false;
    m_selecaoCartas = {};
}

void ListaContatos::contatosIncluidos()
{
    // Rereads at once, letting a DbError propagate to the caller, and tells observers with code 0
    // instead of one contact's code.
    reabrir(m_codUsu);
    avisarAlterado(0);
}

void ListaContatos::adicionarObservador(ContatosObserver* observador)
{
    // Null and already registered observers are ignored, so each observer is told once per change.
    if (observador && !m_observadores.contains(observador))
        m_observadores << observador;
}

void ListaContatos::removerObservador(ContatosObserver* observador)
{
    m_observadores.removeAll(observador);
}

void ListaContatos::avisarAlterado(int codigo)
{
    // A copy: an observer may remove itself while told.
    const QList<ContatosObserver*> observadores = m_observadores;
    for (ContatosObserver* o : observadores)
        o->contatoAlterado(codigo);
}

void ListaContatos::avisarExcluido(int codigo)
{
    const QList<ContatosObserver*> observadores = m_observadores;
    for (ContatosObserver* o : observadores)
        o->contatoExcluido(codigo);
}

QList<ContatoResumo> ListaContatos::aniversariantesSelecionados() const
{
    QList<ContatoResumo> lista;
    // Empty when no birthday set is registered or it is closed; otherwise rows 0 to
    // recordCount()-1 of that set as it stands.
    if (!m_aniv || !m_aniv->isOpen())
        return lista;
    const int n = m_aniv->recordCount();
    for (int i = 0; i < n; ++i)
        lista << resumo(*m_aniv, i);
    return lista;
}

} // namespace contacts
