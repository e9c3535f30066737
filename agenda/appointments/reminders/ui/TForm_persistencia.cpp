/*
 * Dialog where one user sets how often, in minutes, the persistence alerts come. FormShow, run
 * from the constructor, reads the stored time and sets both controls. The checkbox and the minutes
 * box keep each other in step: unchecking writes "0", and leaving the box checks it when its
 * minutes read above zero. Confirmar checks the pair through recusaPersistencia, writes the time
 * (0 when unchecked), keeps it in m_gravado and accepts. A failed read or write shows an error
 * message.
 */
#include "TForm_persistencia.h"

#include "agenda/appointments/reminders/LembretesDb.h"
#include "agenda/appointments/reminders/RegrasLembrete.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace agenda {

namespace {

// Shared by the read and the write, so both report a database failure the same way, with the
// error's text in the message.
void falhaPersistencia(const data::DbError& e)
{
    platform::messages().error(lembretes::mensagemFalhaPersistencia(e.text()));
}

} // namespace

TForm_persistencia::TForm_persistencia(data::Connection& con, int codigoUsuario, QWidget* parent)
    : QDialog(parent)
    , m_con(con)
    , m_codigoUsuario(codigoUsuario)
{
    setObjectName(QStringLiteral("TForm_persistencia"));
    setWindowTitle(QStringLiteral("SISTEMA DE PERSISTÊNCIA"));
    setFixedSize(420, 300);

    m_marcado = new QCheckBox(QStringLiteral("Desejo ser alertado pelo Sistema de Persistência"), this);
    m_marcado->setObjectName(QStringLiteral("CK_PERSISTENCIA"));
    m_marcado->setGeometry(14, 12, 390, 24);
    // Only unchecking acts, by resetting the minutes to "0"; checking leaves the typed value as it
    // is.
    connect(m_marcado, &QCheckBox::toggled, this, [this] { CK_PERSISTENCIAExit(); });

    auto* antes = new QLabel(QStringLiteral("ME ALERTE A CADA"), this);
    antes->setGeometry(14, 46, 120, 26);
    m_minutos = new QComboBox(this);
    m_minutos->setObjectName(QStringLiteral("CMB_MINUTOS"));
    m_minutos->setEditable(true);
    m_minutos->addItems(lembretes::itensMinutosPersistencia());
    m_minutos->setGeometry(136, 46, 80, 26);
    // Digits and "," only; backspace, tab and Enter are keys, not text.
    m_minutos->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,6}")), m_minutos));
    // Both finishing an edit and picking a list item rerun the check, so the box follows the
    // minutes either way.
    connect(m_minutos->lineEdit(), &QLineEdit::editingFinished, this, [this] { CMB_MINUTOSExit(); });
    connect(m_minutos, &QComboBox::activated, this, [this] { CMB_MINUTOSExit(); });
    auto* depois = new QLabel(QStringLiteral("Minutos"), this);
    depois->setGeometry(222, 46, 80, 26);

    auto* explicacao = new QLabel(
        QStringLiteral("O Sistema de Persistência é um recurso da Agenda para ajudar o usuário que deixou passar o "
                       "compromisso por ter ligado o computador após o horário do mesmo, como também por Não ter "
                       "ligado no Dia do compromisso. Assim, a agenda Persistirá em alertá-lo dos compromissos "
                       "atrasados.\n\nObs.: Compromisso posto em pendência não entrará na Lista de Alerta."),
        this);
    explicacao->setObjectName(QStringLiteral("LBL_EXPLICACAO"));
    explicacao->setWordWrap(true);
    explicacao->setGeometry(14, 82, 392, 160);

    auto* confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    confirmar->setGeometry(296, 258, 110, 30);
    confirmar->setAutoDefault(false);
    connect(confirmar, &QPushButton::clicked, this, &TForm_persistencia::BTN_CONFIRMARClick);
    // Runs once, before the dialog is shown, so the controls start from the stored value.
    FormShow();
}

void TForm_persistencia::FormShow()
{
    // Unread, the time shows as none.
    const int minutos
        = dbValue([this] { return lembretes::lerTempoPersistencia(m_con, m_codigoUsuario); }, falhaPersistencia)
              .value_or(0);
    // Stops toggled from reaching CK_PERSISTENCIAExit while the controls are being set from the
    // stored value.
    const QSignalBlocker bloqueio(m_marcado);
    m_marcado->setChecked(minutos > 0);
    // A negative stored value shows as "0": -5 gives an unchecked box and "0", while 15 gives a
    // checked box and "15".
    m_minutos->setEditText(QString::number(std::max(minutos, 0)));
}

void TForm_persistencia::CMB_MINUTOSExit()
{
    const QSignalBlocker bloqueio(m_marcado);
    // Blocked here as well, so checking the box from the minutes text never writes back into the
    // text it was just read from.
    m_marcado->setChecked(lembretes::lerMinutosPersistencia(m_minutos->currentText()) > 0);
}

void TForm_persistencia::CK_PERSISTENCIAExit()
{
    if (!m_marcado->isChecked())
        m_minutos->setEditText(QStringLiteral("0"));
}

void TForm_persistencia::BTN_CONFIRMARClick()
{
    const bool marcado = m_marcado->isChecked();
    const int minutos = lembretes::lerMinutosPersistencia(m_minutos->currentText());
    // When refused, the message is shown, nothing is written and the dialog stays open.
    if (const auto recusa = lembretes::recusaPersistencia(marcado, minutos)) {
        platform::messages().error(*recusa);
        return;
    }
    // 0 is the stored form of no persistence alerts: an unchecked box stores 0 whatever the
    // minutes text says.
    const int gravar = marcado ? minutos : 0;
    // On a failed write, falhaPersistencia shows the message and the dialog stays open, with
    // m_gravado unchanged.
    if (!dbStep([&] { agenda::users::gravarTempoPersistencia(m_con, m_codigoUsuario, gravar); }, falhaPersistencia))
        return;
    // Records only the value that reached the database, for whoever reads the dialog after it is
    // accepted.
    m_gravado = gravar;
    accept();
}

} // namespace agenda
