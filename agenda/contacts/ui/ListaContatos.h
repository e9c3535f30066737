#pragma once

#include "agenda/contacts/Aniversarios.h"
#include "agenda/contacts/ContatosApi.h"
#include "agenda/core/data/DataSet.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The desk's contact list: one query over FONES holding the current user's
// contacts and those shared by anyone, shared by the contact window, the
// contact list panel, the birthdays and the features that send things to
// contacts (letters, e-mail, reports). Window-free.
namespace contacts {

// Filter texts over the open list (the filter syntax of the data sets).
// A text value between single quotes with its quotes doubled, so that what a
// user types can never end the literal and change the expression.
QString literalFiltro(const QString& valor);
QString filtroTipo(const QString& tipo);
// An extra type lists only the user's own contacts of that type.
QString filtroTipoDoUsuario(const QString& tipo, int codUsu);
// "Iniciais": the column starts with the text; otherwise it holds it anywhere.
// The wildcards "%" and "_" typed by the user keep their meaning (any text, any
// character), as the search always had.
QString filtroBusca(const QString& coluna, const QString& texto, bool iniciais);

// The search field list: item shown and column searched.
struct CampoPesquisa
{
    QString item;
    QString coluna;
};
const QList<CampoPesquisa>& camposPesquisa();

// The switchable fifth column by position 1..20: column and title.
struct ColunaTrocavel
{
    QString coluna;
    QString titulo;
};
ColunaTrocavel colunaTrocavel(int posicao);

// The user's extra contact types, from GRUPOS_CONTATO.
QStringList gruposDoUsuario(data::Connection& connection, int codUsu);
// "Pessoal", "Clientes", "Comercial" and the user's extra types, sorted.
QStringList tiposDeContato(data::Connection& connection, int codUsu);

// The list is also what the contacts offer the other features: it is the
// ContatosApi the contacts install on the desk.
class ListaContatos : public QObject, public ContatosApi
{
    Q_OBJECT
public:
    explicit ListaContatos(data::Connection& connection, QObject* parent = nullptr);
    ~ListaContatos() override;

    data::Connection& connection() const { return m_connection; }
    // ADO_FONES: the list data set. After a change of user it is read at its
    // first use: a large office's list takes a while to read, and most
    // sessions never open the contacts. A failed read goes to the failure
    // handler and leaves the list closed until the next change or "Refresh".
    data::DataSet& dataSet();
    static QString consulta(); // the list query, the user's code bound as :COD_USU
    // Opens the list for the user now ("Refresh"); throws data::DbError.
    void reabrir(int codUsu);
    // The per-user refresh: the list is read for this user at its next use.
    void trocarUsuario(int codUsu);
    // Whether the list has been read for the current user (reading nothing).
    bool lida() const { return !m_pendente && m_ds->isOpen(); }
    int codUsu() const { return m_codUsu; }
    void setAoFalhar(std::function<void(const data::DbError&)> aoFalhar) { m_aoFalhar = std::move(aoFalhar); }

    // Birthdays: the list the birthday panel shows (the filtered list or the
    // period query) and the selection handed to the letters.
    void setAniversariantes(data::DataSet* ds, bool porPeriodo);
    data::DataSet* aniversariantes() const { return m_aniv; }
    bool aniversariantesPorPeriodo() const { return m_porPeriodo; }
    // The contacts the birthday panel lists now, in its order.
    QList<ContatoResumo> aniversariantesSelecionados() const;
    ConsultaSql selecaoCartas() const { return m_selecaoCartas; }
    void setSelecaoCartas(const ConsultaSql& c) { m_selecaoCartas = c; }
    // "Enviar cartas" sets it; the letters clear it when the user agrees.
    bool enviarCartasAniversario() const { return m_enviarCartas; }
    void setEnviarCartasAniversario(bool on) { m_enviarCartas = on; }

    static ContatoResumo resumo(const data::DataSet& ds, int row);

    // ContatosApi
    std::optional<ConsultaSql> destinatariosDasCartas() const override;
    void esquecerDestinatariosDasCartas() override;
    void contatosIncluidos() override;
    void adicionarObservador(ContatosObserver* observador) override;
    void removerObservador(ContatosObserver* observador) override;

    // The contact window tells the observers what it wrote.
    void avisarAlterado(int codigo);
    void avisarExcluido(int codigo);

signals:
    void reaberta();

private:
    data::Connection& m_connection;
    std::unique_ptr<data::DataSet> m_ds;
    int m_codUsu = -1;
    bool m_pendente = false;
    std::function<void(const data::DbError&)> m_aoFalhar;
    QList<ContatosObserver*> m_observadores;
    data::DataSet* m_aniv = nullptr;
    bool m_porPeriodo = false;
    ConsultaSql m_selecaoCartas;
    bool m_enviarCartas = false;
};

} // namespace contacts
