#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/RowUpdate.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QAbstractItemView;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QRect;
class QTableView;
class QToolButton;

namespace agenda {

// Runs a database step of a window. On failure shows the failure text with
// the engine's detail and returns false; the caller then leaves the row and
// the window as they were (nothing half-saved: writes that belong together
// run in one data::Transaction inside the step).
//
//     if (!dbStep([&] { CaixaDb::gravar(con, lanc); }, QStringLiteral("Falha ao gravar o lançamento.")))
//         return;
// A save refused because another copy changed the same fields (data::ConflictError)
// or deleted the row (data::RowDeleted) shows that message alone, the fields
// named by `labels` when given (otherwise as the owner named them); the
// caller keeps what the user typed on screen.
bool dbStep(const std::function<void()>& step, const QString& failureText, const QString& title = {},
    const data::FieldLabels& labels = {});
// The same step for a window whose failures read in its own words: `aoFalhar`
// gets the engine's error (and shows it), then dbStep returns false.
bool dbStep(const std::function<void()>& step, const std::function<void(const data::DbError&)>& aoFalhar);
// A failure shown as an error box: `antes`, then the engine's text.
std::function<void(const data::DbError&)> erroComDetalhe(const QString& antes = {});
// A failure shown in a plain box: `antes`, a blank line, then the engine's text.
std::function<void(const data::DbError&)> mensagemComDetalhe(const QString& antes);
// A step whose failure no box tells: a best-effort write the next run does
// again, a read whose failure the following step reports, a path that runs
// again and again. False when the step failed.
bool dbStepQuiet(const std::function<void()>& step);

// A database step that yields a value: the value, or nullopt when the step
// failed (the failure told as dbStep tells it, with the same arguments).
//
//     const auto contas = dbValue([&] { return EmailDb::contas(con, usuario); }, erroComDetalhe());
//     if (!contas)
//         return;
template <typename Step, typename... Failure>
auto dbValue(Step&& step, Failure&&... failure) -> std::optional<std::remove_cvref_t<std::invoke_result_t<Step&>>>
{
    std::optional<std::remove_cvref_t<std::invoke_result_t<Step&>>> valor;
    dbStep([&] { valor.emplace(step()); }, std::forward<Failure>(failure)...);
    return valor;
}
// The same without a box, as dbStepQuiet: the caller says what a failed read
// means (`dbValueQuiet(ler).value_or(0)`).
template <typename Step>
auto dbValueQuiet(Step&& step) -> std::optional<std::remove_cvref_t<std::invoke_result_t<Step&>>>
{
    std::optional<std::remove_cvref_t<std::invoke_result_t<Step&>>> valor;
    dbStepQuiet([&] { valor.emplace(step()); });
    return valor;
}
// The message dbStep shows: the text, then the engine's detail.
void showDbFailure(const data::DbError& error, const QString& failureText, const QString& title = {},
    const data::FieldLabels& labels = {});

// The wait cursor while a slow step runs; the normal cursor again at scope exit,
// or earlier at terminar() (before a message box: a box never shows under the
// wait cursor). A wait that ends in a later callback (a send that reports when
// done) is a std::unique_ptr<BusyCursor> member of the window: made when it
// starts, reset when it ends; the window's end ends it too.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void terminar();

private:
    bool m_esperando = true;
};

// Back to the normal mouse cursor, whatever waits were announced before
// (a report run ends with the preview or a message).
void cursorNormal();

// A line edit whose text is always in capitals (names, titles, descriptions),
// whatever the user types or pastes; the caret stays where it was.
class UpperLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget* parent = nullptr);
};

// Limits an edit box to the size of the column it is saved into, so a text
// that would not fit can never be typed (the schema's text(n)).
void limitToColumn(QLineEdit* edit, data::Connection& connection, const QString& table, const QString& column);

// The four record-navigation buttons "|<", "<", ">", ">|" (BTN_PRIMEIRO,
// BTN_ANTERIOR, BTN_PROXIMO, BTN_ULTIMO), added to `barra`. A click calls
// `mostrar` with the position to show: the first, atual() - 1, atual() + 1
// or the last of total(); `mostrar` keeps it within the list.
QList<QPushButton*> botoesNavegacao(QBoxLayout* barra, QWidget* pai, std::function<int()> atual,
    std::function<int()> total, std::function<void(int)> mostrar);

// A push button named `nome` that Enter never presses: Enter moves between
// fields or belongs to the window's own handling.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto);
// The same at a fixed place, for the panels laid out by coordinates.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QRect& lugar);
// How a line edit built by caixa() takes its text.
struct OpcoesCaixa
{
    int maximo = 0; // most characters it takes; 0: no limit of its own
    bool somenteLeitura = false;
    QString mascara = {}; // an input mask ("99/99/9999"); empty: none
    QString dica = {}; // shown grey while the box is empty
};
// A line edit named `nome`.
//     m_site = caixa(this, QStringLiteral("edt_site"), { .maximo = 200 });
QLineEdit* caixa(QWidget* pai, const QString& nome, const OpcoesCaixa& opcoes = {});
// A date typed as dd/mm/aaaa: the mask "99/99/9999" keeps the slashes in place.
QLineEdit* caixaData(QWidget* pai, const QString& nome);
// Whether a caixaData holds no date at all: nothing typed but its slashes.
bool semData(const QLineEdit* caixa);
// A password or pass phrase: what is typed shows as dots.
QLineEdit* caixaSenha(QWidget* pai, const QString& nome);
// A date chosen from a calendar that drops down, shown as dd/MM/yyyy.
QDateEdit* campoData(QWidget* pai, const QString& nome);
// A check box named `nome`.
QCheckBox* marcador(QWidget* pai, const QString& nome, const QString& texto);
// A radio button named `nome`, one of `grupo` when given.
QRadioButton* opcao(QWidget* pai, const QString& nome, const QString& texto, QButtonGroup* grupo = nullptr);
// The same at a fixed place, for the panels laid out by coordinates.
QRadioButton* opcao(QWidget* pai, const QString& nome, const QString& texto, QButtonGroup* grupo, const QRect& lugar);
// A flat tool button of a bar that shows its text and explains itself in a tooltip.
QToolButton* ferramenta(QWidget* pai, const QString& nome, const QString& texto, const QString& dica);

// The letters of a caption: size in pixels (0: the window's), weight, colour
// (invalid: the window's).
struct Letra
{
    int pixels = 0;
    bool negrito = false;
    QColor cor = {};
};
// A caption named `nome`, in `letra`.
//     m_hora = rotulo(this, QString(), QStringLiteral("LBL_HORA"), { .pixels = 30, .negrito = true, .cor = Qt::white
//     });
QLabel* rotulo(QWidget* pai, const QString& texto, const QString& nome, const Letra& letra = {});
// A caption in bold, named `nome` when one is given.
QLabel* negrito(QWidget* pai, const QString& texto, const QString& nome = {});
// A caption at a fixed place, in bold when asked, named `nome` when one is given.
QLabel* rotulo(
    QWidget* pai, const QString& texto, const QRect& lugar, bool emNegrito = false, const QString& nome = {});

// Whether the key is Enter, of the main keys or of the keypad.
bool teclaEnter(const QKeyEvent* tecla);
// What Enter does in a window: goes on to the window's own handling, or is
// used up so it never presses a button nor closes the window.
enum class Enter {
    Segue,
    Parado,
};
// The keys every window of the agenda answers alike, for its keyPressEvent:
// F1 calls `ajuda` (the help); Enter as `enter` says. True when the key was
// used here; otherwise the window passes it on.
bool teclaDaJanela(QKeyEvent* tecla, const std::function<void()>& ajuda, Enter enter = Enter::Segue);

// The right-button menu of a grid: `escolher` (when given) gets the row under
// the cursor, -1 over no row, and then `menu` pops up where the button was pressed.
void menuDaGrade(QAbstractItemView* grade, QMenu* menu, std::function<void(int linha)> escolher = {});

// Keeps a grid's columns as wide as what they show: each column gets the width
// of its title and of its widest cell, and the elastic column (-1: none) also
// whatever room is left in the grid. Rerun whenever rows change or the grid is
// resized; a grid whose columns need more than its width scrolls sideways, so
// no cell reads "…" for lack of room. The user may still drag a column.
void ajustarColunas(QTableView* grade, int elastica);
// Where the file dialogs of imports and exports start: the user's documents
// folder, or the home folder when there is none.
QString pastaDocumentos();

// A period asked of the user: "De" and "Até" dates, shown through runModal.
// nullopt when cancelled; a period whose end precedes its start is not accepted.
struct Periodo
{
    QDate de;
    QDate ate;
};
std::optional<Periodo> pedirPeriodo(QWidget* pai, const QString& titulo, const QString& texto, const Periodo& inicial);

// The progress of a long job (an import, an export) over its window: a
// caption, a text and a bar. It repaints at each step without taking the
// user's clicks, so the job runs on the window's thread to its end.
class JanelaProgresso : public QDialog
{
    Q_OBJECT
public:
    JanelaProgresso(QWidget* pai, const QString& titulo, const QString& texto);
    void passo(int feitos, int total);

private:
    QLabel* m_texto = nullptr;
    QProgressBar* m_barra = nullptr;
};

} // namespace agenda
