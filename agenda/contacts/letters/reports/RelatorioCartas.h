#pragma once

#include "agenda/contacts/letters/Cartas.h"

#include <QImage>
#include <QString>

#include <memory>

namespace data {
class DataSet;
}
namespace report {
class Report;
class TableDataSource;
} // namespace report

// The merged letter (one page per recipient) and the sheet of address labels
// (two columns of 33.9 x 99 mm labels), over the recipients of the letters
// window, copied under the name "ADO_CARTAS". Window-free.
namespace cartas {

// The recipients as the reports read them (every column, one row per contact).
std::unique_ptr<report::TableDataSource> copiarDestinatarios(const data::DataSet& destinatarios);

struct CartaMesclada
{
    QString html; // the editor's text
    LayoutCarta layout;
    QImage logo; // null for none
    bool logoEstendido = true;
    bool linhaCabecalho = false;
    bool linhaRodape = false;
};

// QR_Rel: A4 portrait, 10 mm margins, one page per row of the data source.
void montarCartaMesclada(report::Report& r, const CartaMesclada& carta);

// QR_ETIQUETA: A4 portrait, two columns, the given margins and space; the
// font goes to the name line, the size to every text of the label.
void montarEtiquetas(report::Report& r, const Margens& margens, const QString& fonte, int tamanho);

} // namespace cartas
