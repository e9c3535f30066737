#pragma once

#include "agenda/finance/receber/RegrasReceber.h"

#include <QDialog>
#include <QList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace agenda {

class AgendaShell;

// "BAIXA DE CONTAS A RECEBER": settles one open instalment; the instalments
// of the same order still open are listed to pick another.
class TForm_baixa : public QDialog
{
    Q_OBJECT
public:
    TForm_baixa(AgendaShell& desk, const Parcela& parcela, const QString& nomeContato, QWidget* parent = nullptr);

    // Loads an instalment into the window (the amount paid proposed is its value, paid today).
    void carregar(const Parcela& parcela);
    const Parcela& parcela() const { return m_parcela; }

    // Changing the discount or the interest proposes value − discount + interest.
    void recalcular();
    void BTN_CONFIRMARClick();
    void DBGrid1DblClick(int linha);
    const QList<Parcela>& outras() const { return m_outras; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lerOutras();

    AgendaShell& m_desk;
    Parcela m_parcela;
    QString m_nomeContato;
    QList<Parcela> m_outras;
    QLabel* m_numero = nullptr;
    QLabel* m_descricao = nullptr;
    QLabel* m_pedido = nullptr;
    QLineEdit* m_vencimento = nullptr;
    QLineEdit* m_valor = nullptr;
    QLineEdit* m_desconto = nullptr;
    QLineEdit* m_juros = nullptr;
    QLineEdit* m_pago = nullptr;
    QLineEdit* m_dataPagamento = nullptr;
    QTableWidget* m_grade = nullptr;
};

// "RESTO DA PARCELA": offers a new instalment for what was paid short.
// "Cancelar" and the close box write nothing.
class TForm_controleBaixa : public QDialog
{
    Q_OBJECT
public:
    TForm_controleBaixa(AgendaShell& desk, const Parcela& liquidada, const QString& numeroResto, platform::Money aPagar,
        platform::Money falta, platform::Money desconto, platform::Money pago, QWidget* parent = nullptr);

    void BTN_CONFIRMARClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AgendaShell& m_desk;
    Parcela m_liquidada;
    QString m_numero;
    QLineEdit* m_resto = nullptr;
    QDateEdit* m_vencimento = nullptr;
};

} // namespace agenda
