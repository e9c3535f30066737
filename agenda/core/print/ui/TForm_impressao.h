#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace report {
class Report;
}

namespace agenda {

// The print-start dialog: view the prepared report on screen or print it
// directly. Runs the report once, however often F3 or the button is pressed.
class TForm_impressao : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("IMPRESSÃO"); }

    explicit TForm_impressao(QWidget* parent = nullptr);
    ~TForm_impressao() override;

    // The report to run (not owned) and the subtitle of the preview.
    void setRelatorio(report::Report* relatorio, const QString& subtitulo);
    report::Report* relatorio() const { return m_relatorio; }
    QString subtitulo() const { return m_subtitulo; }
    bool iniciado() const { return m_iniciado; }

    void btnIniciarClick();
    void btnCancelarClick();

private:
    void imprimirDireto();

    QRadioButton* m_visualizar = nullptr;
    QRadioButton* m_imprimir = nullptr;
    report::Report* m_relatorio = nullptr;
    QString m_subtitulo;
    bool m_iniciado = false;
};

} // namespace agenda
