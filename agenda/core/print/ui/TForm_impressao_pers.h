#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QSlider;
class QToolButton;

namespace report {
class PageSet;
class PreviewWidget;
} // namespace report

namespace agenda {

// The agenda's report preview: the rendered pages with page and zoom
// controls, printing on the current printer and the export to the viewer.
class TForm_impressao_pers : public QDialog
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("TARVO AGENDA 3.5 - Relatórios"); }
    // What the title line says above the report's subtitle.
    static QString titulo() { return QStringLiteral("Visualização de Impressão"); }
    static constexpr int zoomInicial = 155;

    explicit TForm_impressao_pers(QWidget* parent = nullptr);
    ~TForm_impressao_pers() override;

    // Gives the pages to the preview control and shows the window modally;
    // returns when it closes.
    void mostrar(std::shared_ptr<report::PageSet> paginas);

    // The name of the print job in the print queue: the report's title.
    void setNomeDoTrabalho(const QString& nome) { m_nomeDoTrabalho = nome; }

    QLabel* lbl_Titulo() const { return m_titulo; }
    QLabel* Lbl_SubTitulo() const { return m_subtitulo; }
    report::PreviewWidget* QRPreview1() const { return m_preview; }

    void btnImprimirClick();
    void btnSetupClick();
    void btnPrimeiraClick();
    void btnAnteriorClick();
    void btnProximaClick();
    void btnUltimaClick();
    void btnZoom100Click();
    void btnZoomPageClick();
    void btnZoomFitClick();
    void btnExportarClick();
    void TrackBar1Change(int valor);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void irParaPagina(int pagina);
    void atualizarPagina();
    void zoomParaSlider();
    QPrinter* impressora();

    QLabel* m_titulo = nullptr;
    QLabel* m_subtitulo = nullptr;
    report::PreviewWidget* m_preview = nullptr;
    QLabel* m_pagina = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_zoom = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_primeiraExibicao = true;
    QString m_nomeDoTrabalho;
};

} // namespace agenda
