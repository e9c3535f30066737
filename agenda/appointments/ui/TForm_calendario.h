#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

namespace agenda {

// The full-year calendar: twelve months at once, from January of the year
// chosen in CMB_ANO (1900 to 2099).
class TForm_calendario : public QDialog
{
    Q_OBJECT
public:
    static constexpr int primeiroAno = 1900;
    static constexpr int ultimoAno = 2099;

    explicit TForm_calendario(QWidget* parent = nullptr);

    // The first month shown.
    QDate data() const { return m_data; }
    void setData(const QDate& data);
    // "Ir Para".
    void BTN_IRClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QList<QCalendarWidget*> m_meses;
    QList<QLabel*> m_titulos;
    QComboBox* m_ano = nullptr;
    QPushButton* m_ir = nullptr;
    QDate m_data;
    bool m_preenchido = false;
};

} // namespace agenda
