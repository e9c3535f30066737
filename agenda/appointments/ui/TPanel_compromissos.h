#pragma once

#include "CompromissosApi.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/Repeticoes.h"
#include "agenda/appointments/reports/RelatorioCompromissos.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace data {
class DataSet;
class DbError;
} // namespace data

namespace agenda {

class AgendaShell;
class EntradaData;
class GradeCompromissos;

// The appointment panel of the desk, Panel_compromissos: the month calendar,
// the day/month switch, the type filter and the grid of the user's
// appointments; and over it the editor panel_criar_compromisso, where one
// appointment is created, changed, done, set aside, deleted, shared and
// replicated. The rules live in agenda/appointments; this class shows the
// rows, collects input and forwards it.
class TPanel_compromissos : public QWidget, public CompromissosApi
{
    Q_OBJECT
public:
    enum class Modo { Navegando, Inserindo, Editando };

    explicit TPanel_compromissos(AgendaShell& main, QWidget* parent = nullptr);
    ~TPanel_compromissos() override;

    // CompromissosApi
    void abrirPainel() override { img_compromissosClick(); }
    void mostrarDia(const QDate& dia) override;
    QDate diaMostrado() const override;
    void novoCompromisso(const Novo& valores) override;
    bool mostrarCompromisso(qint64 codigo) override { return Chamar_dados_compromisso(codigo); }
    bool editorAberto() const override;
    std::optional<qint64> codigoAtual() const override;
    QList<qint64> codigosListados() const override;
    void compromissosGravados(Mudanca mudanca, qint64 codigo) override;
    void adicionarObservador(CompromissosObserver* observador) override;
    void removerObservador(CompromissosObserver* observador) override;
    void adicionarAcaoNaGrade(
        const QString& nome, const QString& texto, std::function<void()> acao, const QStringList& submenus) override;
    void adicionarSeparadorNaGrade() override;
    void ocultarAvisoPendencias() override;

    // Rebuilds the list for the calendar's date, the day/month view and the type filter.
    void MonthCalendar1Click();
    // The desk icon: the panel in the desk (with the pending notice when there are pending ones).
    void img_compromissosClick();
    // The editor on a new appointment.
    void BTN_NOVOClick();
    // One appointment (by CODIGO_N) in the editor; false when it no longer exists.
    bool Chamar_dados_compromisso(qint64 codigoN);
    // The calendar on a date, without reading the list.
    void setDataDoCalendario(const QDate& data);
    // The panel's widgets that tests look at.
    QLabel* avisoPendencias() const { return m_avisoPend; }
    QMenu* menuDaGrade() const { return m_menuGrade; }

    // The per-user refresh: calendar on today, the sharing list and the boxes that depend on the user.
    void atualizarUsuario();
    // Each showing of the desk: today's list, and the panel open when it holds something.
    void aoMostrarDesk();
    // Options menu: delete the user's done appointments.
    void mnuExcluirCumpridosClick();

    // The editor's buttons and events, as the user would use them.
    void DBGrid1Click(int row);
    void BTN_SALVARClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void BTN_PENDENCIAClick();
    void BTN_CUMPRIRClick();
    void BTN_REPLICARClick();
    void BTN_FECHARClick();
    void BTN_DICASClick();
    void CK_EMAILClick(bool checked);
    void CK_COMPARTILHARClick(bool checked);
    void BTN_OK_COMPARTClick();
    void BTN_OK_REPLICAClick();
    void T_HORARIOExit();
    void cmb_durarExit();
    // The three print entries: the day, the week or the month around the calendar's date.
    void imprimir(appointments::PeriodoRelatorio periodo);

    Modo modo() const { return m_modo; }
    bool alterado() const { return m_alterado; }
    appointments::TipoReplica replicaEscolhida() const;
    data::DataSet& tabela() { return *m_tabcomp; }
    QWidget* editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void montarLista();
    void montarEditor();
    void montarCompartilhar();
    void montarReplica();
    void marcarAlterado();
    void mostrarEditor();
    void fecharEditor();
    void ocultarEditor();
    void aplicarColunas(bool mensal);
    void abrirTabela(const appointments::ConsultaLista& consulta);
    bool posicionar(qint64 codigo);
    bool gravar();
    // Tells the observers; Incluidos, Alterados or Excluidos of one appointment or of many (0).
    void avisar(Mudanca mudanca, qint64 codigo);
    // The list read again whatever user it was read for.
    void relerLista();
    void abrirCalendarioAnual();
    void reconstruirListaUsuarios();
    void erroBanco(const QString& explicacao, const QString& detalhe);
    int anoReferencia() const;

    AgendaShell& m_main;
    std::unique_ptr<data::DataSet> m_tabcomp; // ADO_TABCOMP
    GradeCompromissos* m_modelo = nullptr;

    // List panel.
    QLabel* m_fundo = nullptr;
    QCalendarWidget* m_calendario = nullptr;
    QRadioButton* m_diarios = nullptr;
    QRadioButton* m_mensais = nullptr;
    QComboBox* m_filtroTipo = nullptr;
    QTableView* m_grade = nullptr;
    QLabel* m_legenda = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_imprimirBotao = nullptr;
    QMenu* m_menuImprimir = nullptr;
    QMenu* m_menuGrade = nullptr; // PopupMenu_grade
    QPushButton* m_botaoCalendario = nullptr;
    QLabel* m_avisoPend = nullptr;
    QListWidget* m_hojedia = nullptr; // List_hojedia, on the desk beside the date

    // Editor.
    QWidget* m_editor = nullptr;
    QLabel* m_fundoEditor = nullptr;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_titulo = nullptr;
    QComboBox* m_durar = nullptr;
    QPlainTextEdit* m_conteudo = nullptr;
    EntradaData* m_data = nullptr;
    QComboBox* m_horario = nullptr;
    QCheckBox* m_compartilhar = nullptr;
    QCheckBox* m_desbloq = nullptr;
    QCheckBox* m_email = nullptr;
    QLineEdit* m_codigo = nullptr; // the hidden key field
    QLineEdit* m_item = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_excluir = nullptr;
    QPushButton* m_pendencia = nullptr;
    QPushButton* m_cumprir = nullptr;
    QPushButton* m_replicar = nullptr;
    QPushButton* m_fechar = nullptr;
    QFrame* m_painelCompart = nullptr;
    QListWidget* m_checkList = nullptr;
    QCheckBox* m_naoQuero = nullptr;
    QGroupBox* m_painelReplica = nullptr;
    QButtonGroup* m_radiosReplica = nullptr;

    Modo m_modo = Modo::Navegando;
    std::optional<qint64> m_codigoEditado;
    // The editor's columns as the appointment was shown (what its save is checked against).
    QVariantMap m_lido;
    bool m_alterado = false;
    bool m_carregando = false;
    QString m_ultimoTipo = QStringLiteral("LEMBRETE");
    int m_usuarioAberto = -1;

    QList<CompromissosObserver*> m_observadores;
};

} // namespace agenda
