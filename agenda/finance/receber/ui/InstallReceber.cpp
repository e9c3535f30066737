#include "InstallReceber.h"

#include "TForm_receber.h"

#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/receber/ReceberApi.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "platform/Services.h"

namespace agenda {

void abrirReceber(AgendaShell& desk, int codigo, const QString& nome)
{
    // The desk and the contact window check too; the window never opens
    // without the permission, whoever asks for it.
    if (!checkPermission(Guard::Rec, desk.user(), platform::messages()))
        return;
    TForm_receber janela(desk);
    janela.setContato(codigo, nome);
    janela.FormShow();
    runModal(janela);
}

namespace {

// What the receivables offer: F10 of the contact window opens a contact's accounts.
class ServicoReceber final : public QObject, public ReceberApi
{
public:
    ServicoReceber(AgendaShell& desk, QObject* parent)
        : QObject(parent)
        , m_desk(desk)
    {
    }
    void abrirContasDoContato(int codigo, const QString& nome) override { abrirReceber(m_desk, codigo, nome); }

private:
    AgendaShell& m_desk;
};

} // namespace

void installReceber(AgendaShell& desk)
{
    desk.addUserDeletedHook(ReceberDb::excluirDoUsuario);
    desk.setIconAction(QStringLiteral("img_receber"), [&desk] { abrirReceber(desk); });
    desk.services().provide<ReceberApi>(new ServicoReceber(desk, desk.window()));
}

} // namespace agenda
