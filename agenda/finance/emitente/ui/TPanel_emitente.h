#pragma once

#include <optional>

#include "agenda/finance/emitente/EmitenteDb.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace data {
class Connection;
}

namespace agenda {

// The issuer panel: edits the single EMITENTE row. The quotation window keeps
// one inside itself; the receipt window shows one in a small window of its
// own (editarEmitente below).
class TPanel_emitente : public QWidget
{
    Q_OBJECT
public:
    static QString titulo() { return QStringLiteral("CADASTRO DO EMITENTE DO ORÇAMENTO/RECIBOS"); }
    static QString textoGravado() { return QStringLiteral("Dados do Emitente Gravados com Sucesso!"); }
    static QString textoImagemInvalida()
    {
        return QStringLiteral("Imagem não é válida ou não encontrada no caminho informado!");
    }

    explicit TPanel_emitente(data::Connection& con, QWidget* parent = nullptr);

    // Shows the first issuer row (empty boxes for an empty table); CONFIRMAR
    // waits for the first change. False when the database failed (shown).
    bool carregar();

    // The issuer as the boxes hold it.
    Emitente emitente() const;
    QLineEdit* campo(const QString& coluna) const { return m_campos.value(coluna); }
    QPushButton* BTN_CONFIRMAR() const { return m_confirmar; }

    // Writes the row; false (the boxes kept as typed) when the database failed.
    bool BTN_CONFIRMARClick();
    // The picture-file dialog of the logo path.
    void BTN_LOGOClick();
    // The close icon: hides without writing.
    void BTN_FECHARClick();

signals:
    void gravado();
    void fechado();

private:
    QLineEdit* novoCampo(const QString& coluna);

    data::Connection& m_con;
    QHash<QString, QLineEdit*> m_campos;
    QList<QLineEdit*> m_ordem;
    QPushButton* m_confirmar = nullptr;
    QToolButton* m_fechar = nullptr;
    qint64 m_codigo = 0;
    std::optional<Emitente> m_lido; // the issuer as read: a save is checked against it
    bool m_carregando = false;
};

// The issuer panel in a small modal window of its own, as the receipt window
// opens it: the window closes after the data are confirmed or when the panel
// is closed. Returns true when the issuer was written.
bool editarEmitente(QWidget* parent, data::Connection& con);

} // namespace agenda
