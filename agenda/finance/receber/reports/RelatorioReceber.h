#pragma once

#include "agenda/finance/receber/RegrasReceber.h"
#include "report/DataSource.h"
#include "report/Report.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace agenda {

// The five lists of accounts receivable.
enum class ListaReceber {
    Receber, // QRP_RECEBER: open instalments of the contact
    Todas, // QRP_TODAS: all movement of the contact
    Recebido, // QRP_REBIDO: paid instalments of the contact
    Atraso, // QRP_RECATRASO: overdue instalments of the contact
    Geral, // QRP_RECGERAL: all contacts over a period
};

struct DadosListaReceber
{
    ListaReceber tipo = ListaReceber::Receber;
    QString empresa; // the business-name line
    int contato = 0;
    QString nomeContato;
    QString de; // the general list's period, as typed
    QString ate;
    QString tipoGeral; // kind line of the general list
    QList<Parcela> linhas;
    // The window's two totals (printed as it shows them, "R$ 1.234,56").
    platform::Money total1;
    platform::Money total2;
};

// What a coupon of the booklet carries besides its instalment.
struct DadosCarne
{
    int contato = 0;
    QString nomeContato;
    QString nomeEmitente; // the name line (trade name or business name)
    QImage logo; // replaces the name lines when not null
    QList<Parcela> linhas;
};

// The receivables' report layouts, built on demand and bound to their rows.
class RelatorioReceber
{
public:
    RelatorioReceber();
    ~RelatorioReceber();

    report::Report& lista(const DadosListaReceber& dados);
    report::Report& carne(const DadosCarne& dados);

    static QString nomeRelatorio(ListaReceber tipo);
    static QString linhaTipo(ListaReceber tipo);
    // The subtitle handed to the print path.
    static QString subtitulo(ListaReceber tipo);
    static QString subtituloCarne() { return QStringLiteral("Relatório de Carnês"); }

    report::Report* relatorio() const { return m_relatorio.get(); }
    const report::TableDataSource& linhas() const { return m_linhas; }

private:
    void preencher(const QList<Parcela>& linhas);

    std::unique_ptr<report::Report> m_relatorio;
    report::TableDataSource m_linhas;
};

} // namespace agenda
