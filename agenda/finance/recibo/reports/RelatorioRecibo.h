#pragma once

#include "agenda/finance/emitente/EmitenteDb.h"
#include "platform/Money.h"
#include "report/Report.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace agenda {

// What a printed receipt carries.
struct DadosRecibo
{
    platform::Money valor;
    QString recebi; // lead-in, "Recebi de"
    QString pagador;
    QString cnpjCpf;
    QString motivo;
    QString compl1;
    QString compl2;
    QString cidadeUf;
    QDate data;
    int modelo = 0; // 0 "Modelo 1", 1 "Modelo 2"
    int vias = 1; // copies of "Modelo 1" on the page (1 or 2)
    std::optional<Emitente> emitente;
};

// The receipt layouts: QRP_RECIBO ("Modelo 1": one form, or two on the page)
// and QRP_RECIBO_MOD2 (one form with a stub on its left). The issuer's logo
// replaces its name when the logo file can be read.
class RelatorioRecibo
{
public:
    report::Report& preparar(const DadosRecibo& dados);
    report::Report* relatorio() const { return m_relatorio.get(); }

private:
    std::unique_ptr<report::Report> m_relatorio;
};

} // namespace agenda
