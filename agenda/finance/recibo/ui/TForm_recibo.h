#pragma once

#include "agenda/finance/recibo/ReciboDb.h"
#include "agenda/finance/recibo/reports/RelatorioRecibo.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace agenda {

class AgendaShell;

// "GERANDO RECIBOS DE PAGAMENTOS": fills in, prints, saves and reopens
// payment receipts of the issuing business.
class TForm_recibo : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA 3.5 - Recibos"); }

    explicit TForm_recibo(AgendaShell& desk, QWidget* parent = nullptr);

    // Opening: an empty receipt, today, "Modelo 1", the issuer's Cidade/UF.
    void FormShow();
    // Filled in from a receivable's instalment ("Emitir Recibo").
    void preencherParcela(platform::Money valor, const QString& pagador, const QString& referente);

    // The receipt as the fields hold it (the amount 0 when unreadable).
    Recibo recibo() const;
    void carregar(const Recibo& recibo);
    QString titulo() const { return m_titulo; }

    // Leaving the amount: the words again. False when the amount is unreadable.
    bool ED_VALORExit();
    // Leaving the CPF/CNPJ box: false (message shown, focus back) when refused.
    bool ED_CNPJ_CPFExit();
    void RB_MODELOClick();

    // What printing would print; nothing (the reason shown) when the amount
    // has no words.
    std::optional<DadosRecibo> dadosParaImprimir();
    void BTN_IMPRIMIRClick();
    void BTN_SALVARClick();
    // The save window's SALVAR with the title typed; true when saved.
    bool salvarComTitulo(const QString& titulo);
    void BTN_ABRIRClick();
    void BTN_EMITENTEClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<platform::Money> valorDigitado() const;
    void limpar();

    AgendaShell& m_desk;
    QLineEdit* m_valor = nullptr;
    QPlainTextEdit* m_extenso = nullptr;
    QLineEdit* m_recebi = nullptr;
    QLineEdit* m_pagador = nullptr;
    QLineEdit* m_cnpj = nullptr;
    QComboBox* m_motivo = nullptr;
    QLineEdit* m_compl1 = nullptr;
    QLineEdit* m_compl2 = nullptr;
    QLineEdit* m_cidade = nullptr;
    QDateEdit* m_data = nullptr;
    QRadioButton* m_modelo1 = nullptr;
    QRadioButton* m_modelo2 = nullptr;
    QComboBox* m_vias = nullptr;
    QList<QWidget*> m_ordem;
    QString m_titulo;
    bool m_verificandoCnpj = false;
};

} // namespace agenda
