/*
 * Holds the alarm panel: its widgets, the user's saved settings, and the link between the single
 * Despertador and the desk. The buttons act on that alarm and read its state to refuse or allow
 * each action. estadoLigado() keeps the controls matching the state. verificarDespertador() runs
 * on each second of the desk's timer. When the alarm comes due, it brings the desk and the panel
 * to the front, flashes the alarm time and repeats the chosen sound. restaurar() and the desk's
 * hooks switch on again an alarm kept in the alarm file.
 */
#include "Panel_despertador.h"

#include "agenda/appointments/alarm/DespertadorDb.h"
#include "agenda/appointments/alarm/RegrasDespertador.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace agenda {

using despertador::Despertador;

namespace {

const QString kTitulo = QStringLiteral("Despertador");
const QString kFalhaBanco = QStringLiteral(
    "Houve falha ao acessar o Banco de Dados. Se Persisti, encerre a agenda pelo menu OPÇÕES/Encerrar. Se estiver em "
    "rede, possa que o servidor tenha sido desligado, então você terá que encerrar a agenda também e em seguida, "
    "reabrí-la.");
const QString kLigado
    = QStringLiteral("Seu despertador está ligado. Desligou antes de usar qualquer opção do Despertador.");
const QString kHoraInvalida = QStringLiteral("Hora inválida!");
const QString kFalhaGravar = QStringLiteral(
    "Houve erro na gravação da data e horário a despertar.Se persisti nas próximas tentativas, tente excluir o "
    "arquivo tvgdesp.dat que se encontra na unidade C:, caso não resolva entre em contato com o fornecedor desta.");
const QString kFalhaDesligar
    = QStringLiteral("Houve um erro ao tentar desligar o despertador, se persisti, tente excluir o arquivo "
                     "C:\\TVGDESP.DAT que se encontra na unidade C: do seu HD.");
const QString kFalhaLer = QStringLiteral(
    "Houve um erro ao acessar o arquivo TVGDESP.DAT que se encontra na unidace C: do seu computador. Sugerimos que "
    "exclua este arquivo manualmente e inicie a agenda novamente");

// The file's messages name the place it had on older systems: the real
// place and the failure follow them, so the user can find the file.
void erroDeArquivo(
    const QString& texto, const despertador::ArquivoDespertador& arquivo, const despertador::ErroArquivo& erro)
{
    platform::messages().show(texto + QStringLiteral("\r\r") + QDir::toNativeSeparators(arquivo.caminho())
        + QStringLiteral("\r") + erro.detalhe());
}

// The look of the three switch buttons: coloured while they can act, grey
// while the alarm state makes them answer with a refusal.
void aparencia(QPushButton* b, const QColor& cor, bool ativo)
{
    const QColor c = ativo ? cor : QColor(0xb8, 0xb8, 0xb8);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;font-weight:bold;border-radius:6px;"
                                    "border:1px solid #666}")
                         .arg(c.name(), ativo ? QStringLiteral("black") : QStringLiteral("#555")));
    // The "ativo" flag is kept on the button itself as a dynamic property, next to its look.
    b->setProperty("ativo", ativo);
}

} // namespace

Panel_despertador::Panel_despertador(AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_despertador"));
    // The panel takes the desk's panel area and stays hidden until the desk shows it through
    // showPanel().
    setGeometry(desk.panelArea());
    hide();

    m_fundo = new QLabel(this);
    m_fundo->setObjectName(QStringLiteral("Image_painel"));
    // The background label covers the whole panel. abrirPainel() resizes it again and puts it
    // behind the other controls.
    m_fundo->setGeometry(rect());

    auto* cabecalho = rotulo(this, QStringLiteral("DESPERTADOR"), QRect(20, 10, 300, 28), true);
    QFont hf = cabecalho->font();
    hf.setPixelSize(20);
    cabecalho->setFont(hf);
    cabecalho->setStyleSheet(QStringLiteral("color:#12305a"));

    rotulo(this, QStringLiteral("Despertarei a partir das:"), QRect(20, 48, 200, 22), true);
    m_horaAlarme = rotulo(this, QString(), QRect(220, 42, 180, 34), true);
    m_horaAlarme->setObjectName(QStringLiteral("Lbl_disp"));
    QFont lf = m_horaAlarme->font();
    lf.setPixelSize(26);
    m_horaAlarme->setFont(lf);
    m_horaAlarme->setStyleSheet(QStringLiteral("color:#b00000"));

    rotulo(this, QStringLiteral("Data"), QRect(20, 90, 150, 18), true);
    m_data = campoData(this, QStringLiteral("DataDispertador"));
    m_data->setGeometry(20, 110, 150, 28);
    connect(m_data, &QDateEdit::editingFinished, this, &Panel_despertador::DataDispertadorExit);

    rotulo(this, QStringLiteral("Horário"), QRect(190, 90, 120, 18), true);
    m_hora = new QLineEdit(this);
    m_hora->setObjectName(QStringLiteral("MaskEdit1"));
    // The mask takes digits in three pairs and shows blanks as underscores. horaVazia() and
    // lerHora() judge the text that results.
    m_hora->setInputMask(QStringLiteral("99:99:99;_"));
    m_hora->setGeometry(190, 110, 110, 28);

    rotulo(this, QStringLiteral("Som do Alerta"), QRect(20, 150, 200, 18), true);
    m_som = new QComboBox(this);
    m_som->setObjectName(QStringLiteral("CMB_ALERTA"));
    m_som->setGeometry(20, 170, 200, 28);
    connect(botao(this, QStringLiteral("BTN_TESTAR"), QStringLiteral("Testar Aviso Sonoro"), QRect(230, 170, 160, 28)),
        &QPushButton::clicked, this, &Panel_despertador::BTN_TESTARClick);

    rotulo(this, QStringLiteral("Intervalo de alerta:"), QRect(20, 214, 170, 22), true);
    m_intervalo = new QLineEdit(QString::number(despertador::Rajada::kIntervaloPadrao), this);
    m_intervalo->setObjectName(QStringLiteral("Edit1"));
    m_intervalo->setGeometry(190, 212, 50, 26);
    // The validators keep the burst fields to positive whole numbers: 1 to 999 minutes and 1 to
    // 9999 rings.
    m_intervalo->setValidator(new QIntValidator(1, 999, m_intervalo));
    rotulo(this, QStringLiteral("minutos"), QRect(246, 214, 80, 22));
    rotulo(this, QStringLiteral("Nº de toques.........:"), QRect(20, 246, 170, 22), true);
    m_toques = new QLineEdit(QString::number(despertador::Rajada::kToquesPadrao), this);
    m_toques->setObjectName(QStringLiteral("Edit2"));
    m_toques->setGeometry(190, 244, 50, 26);
    m_toques->setValidator(new QIntValidator(1, 9999, m_toques));

    m_criar
        = botao(this, QStringLiteral("marcar_amarelo"), QStringLiteral("Criar Programação"), QRect(20, 300, 150, 40));
    m_ligar = botao(this, QStringLiteral("LigaVerde_img"), QStringLiteral("Ligar"), QRect(180, 300, 100, 40));
    m_desligar = botao(this, QStringLiteral("DesVermelho_img"), QStringLiteral("Desligar"), QRect(290, 300, 100, 40));
    connect(m_criar, &QPushButton::clicked, this, &Panel_despertador::marcar_amareloClick);
    connect(m_ligar, &QPushButton::clicked, this, &Panel_despertador::LigaVerde_imgClick);
    connect(m_desligar, &QPushButton::clicked, this, &Panel_despertador::DesVermelho_imgClick);

    rotulo(this, QStringLiteral("Lista de Programações Gravadas"), QRect(430, 48, 300, 20), true);
    rotulo(this, QStringLiteral("Para usá-las, selecione-a e click em Ligar"), QRect(430, 68, 320, 18));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("ListBox3"));
    // The list sorts by its text, so saved settings show in text order, not in the order the
    // database returns them.
    m_lista->setSortingEnabled(true);
    m_lista->setGeometry(430, 90, 300, 250);
    m_excluir = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("Excluir"), QRect(630, 350, 100, 30));
    connect(m_excluir, &QPushButton::clicked, this, &Panel_despertador::BTN_EXCLUIRClick);

    // The panel starts in the off state. restaurar() switches it on later if the alarm file holds
    // an alarm.
    estadoLigado(false);
    m_data->setDate(platform::clock().today());
}

// ---------------------------------------------------------------------------
// Opening

void Panel_despertador::img_despertadorClick()
{
    abrirPainel();
}

// Opens the panel with the desk's background image. The saved settings are reloaded only when the
// loaded user differs from the current one. m_usuarioCarregado is -1 at start and after
// usuarioMudou(), so the first opening always loads.
void Panel_despertador::abrirPainel()
{
    m_desk.image_painel(m_fundo);
    m_fundo->setGeometry(rect());
    m_fundo->lower();
    m_desk.showPanel(this);
    if (m_usuarioCarregado != m_desk.user().code && carregarLista()) {
        // The date is reset to today only while the alarm is off, so the date of a running or
        // restored alarm stays on view.
        if (!m_despertador.ligado())
            m_data->setDate(platform::clock().today());
    }
    carregarSons();
}

bool Panel_despertador::carregarLista()
{
    QStringList lista;
    const int usuario = m_desk.user().code;
    // If the database step fails, the list and m_usuarioCarregado stay as they were and false is
    // returned, so the next opening tries again.
    if (!dbStep([&] { lista = despertador::listarProgramacoes(m_desk.connection(), usuario); }, kFalhaBanco))
        return false;
    m_lista->clear();
    m_lista->addItems(lista);
    m_usuarioCarregado = usuario;
    return true;
}

void Panel_despertador::carregarSons()
{
    // The sounds are read once per run from the program's DISP folder, sorted by name without
    // regard to case. An empty folder leaves the box empty, and then no sound is played.
    if (m_sonsCarregados)
        return;
    m_sonsCarregados = true;
    const QDir pasta(platform::programPath(QStringLiteral("DISP")));
    m_som->addItems(pasta.entryList({ QStringLiteral("*.wav") }, QDir::Files, QDir::Name | QDir::IgnoreCase));
    if (m_som->count() > 0)
        m_som->setCurrentIndex(0);
}

QString Panel_despertador::somEscolhido() const
{
    // With no sound chosen the result is empty, and both the test button and the ringing skip
    // playing.
    if (m_som->currentText().isEmpty())
        return QString();
    return platform::programPath(QStringLiteral("DISP/") + m_som->currentText());
}

// ---------------------------------------------------------------------------
// The on and off states

void Panel_despertador::estadoLigado(bool ligado)
{
    aparencia(m_desligar, QColor(0xe0, 0x40, 0x40), ligado);
    m_desligar->setEnabled(ligado);
    // "Ligar" and "Criar Programação" stay clickable while the alarm is on:
    // they then answer that it is on.
    aparencia(m_ligar, QColor(0x50, 0xc0, 0x50), !ligado);
    aparencia(m_criar, QColor(0xf0, 0xd0, 0x40), !ligado);
    // While the alarm is on, the date, the time and deleting a setting are locked, so the values
    // on screen stay those of the running alarm.
    m_hora->setEnabled(!ligado);
    m_data->setEnabled(!ligado);
    m_excluir->setEnabled(!ligado);
}

void Panel_despertador::mostrarHoraDoAlarme()
{
    m_horaAlarme->setText(m_despertador.ligado() ? despertador::textoHora(m_despertador.hora()) : QString());
}

// ---------------------------------------------------------------------------
// Saved settings

void Panel_despertador::marcar_amareloClick()
{
    // The checks run in this order: refuse while on, confirm, require a time, refuse a past date,
    // parse the time, refuse a duplicate, then write and reload the list.
    if (m_despertador.ligado()) {
        platform::messages().show(kLigado);
        return;
    }
    const QString pergunta = QStringLiteral("Use esse botão somente para Gravar Programações para ")
        + QStringLiteral("\"Lista de Programações Gravadas\"")
        + QStringLiteral(".\r\rCaso queira apenas Ligar o Despertador rapitamente sem usar programações, basta "
                         "Digitar agora o horário e clicar diretamente no botão LIGAR.\r\r\rEntão deseja criar uma "
                         "programação para a Lista?");
    if (!platform::messages().askYesNo(pergunta, kTitulo))
        return;
    if (despertador::horaVazia(m_hora->text())) {
        platform::messages().show(QStringLiteral("Por favor, informe o horário"));
        m_hora->setFocus();
        return;
    }
    const QDate hoje = platform::clock().today();
    if (m_data->date() < hoje) {
        platform::messages().show(QStringLiteral("Você não pode informar uma data para despertar inferior a de hoje: ")
            + despertador::textoData(hoje));
        return;
    }
    // A time that is no time of day would never ring: refused here.
    const auto hora = despertador::lerHora(m_hora->text());
    if (!hora) {
        platform::messages().show(kHoraInvalida);
        m_hora->setFocus();
        return;
    }
    const QDate data = m_data->date();
    const int usuario = m_desk.user().code;
    bool existe = false;
    // Each database step stops the action on failure, so a failed duplicate check never goes on to
    // write.
    if (!dbStep(
            [&] { existe = despertador::existeProgramacao(m_desk.connection(), usuario, data, *hora); }, kFalhaBanco))
        return;
    if (existe) {
        platform::messages().show(QStringLiteral("Já existe uma programação do despertador para essa data e horário."));
        return;
    }
    if (!dbStep([&] { despertador::gravarProgramacao(m_desk.connection(), usuario, data, *hora); }, kFalhaBanco))
        return;
    // The list is reloaded so the new setting appears in its sorted place.
    carregarLista();
    platform::messages().show(QStringLiteral("Dia e Hora para desperta, Gravados!"));
}

void Panel_despertador::BTN_EXCLUIRClick()
{
    QListWidgetItem* item = m_lista->currentItem();
    // Deleting needs a current item that is also selected. A current item with its selection
    // cleared does nothing.
    if (!item || !item->isSelected())
        return;
    const QString programacao = item->text();
    const int usuario = m_desk.user().code;
    if (!dbStep([&] { despertador::excluirProgramacao(m_desk.connection(), usuario, programacao); }, kFalhaBanco))
        return;
    // The item leaves the list only after the database delete has succeeded, so the list stays in
    // step with the table.
    delete item;
    platform::messages().show(QStringLiteral("A Programação selecionada foi Excluída"));
}

void Panel_despertador::DataDispertadorExit()
{
    // While the alarm is on the date box is disabled and holds the alarm's date, which is left
    // alone.
    if (!m_data->isEnabled())
        return;
    const QDate hoje = platform::clock().today();
    // Today or later is accepted. A date before today is replaced by today after the message.
    if (m_data->date() >= hoje)
        return;
    platform::messages().show(
        QStringLiteral("Você informou uma data para despertar inferior a de hoje, isso não é permitido."));
    m_data->setDate(hoje);
}

// ---------------------------------------------------------------------------
// Switching on and off

void Panel_despertador::LigaVerde_imgClick()
{
    if (m_despertador.ligado()) {
        platform::messages().show(kLigado);
        return;
    }
    QListWidgetItem* item = m_lista->currentItem();
    const bool selecionada = item && item->isSelected();
    const bool semHora = despertador::horaVazia(m_hora->text());
    QDate data;
    QTime hora;
    // A selected saved setting wins over any typed date and time.
    if (selecionada) {
        const auto momento = despertador::lerProgramacao(item->text());
        if (!momento) {
            platform::messages().show(kHoraInvalida);
            return;
        }
        data = momento->data;
        hora = momento->hora;
    } else {
        // With no typed time, an empty list gets a warning and a non-empty list gets a prompt to
        // pick one; neither switches on.
        if (semHora && m_lista->count() == 0) {
            platform::messages().warning(QStringLiteral(
                "Não há programação do dispertador para ser ativada. Marque um dia e horário. Caso queira marcar "
                "um horário temporário sem acrescentar na grade de programação, escolha o dia e horário e clique "
                "direto no botão LIGAR"));
            m_data->setFocus();
            return;
        }
        if (semHora) {
            platform::messages().show(QStringLiteral(
                "Clique ao lado, na programação a despertar!\r\rIMPORTANTE: Caso você queira programar um horário "
                "para despertar sem Marcá-la, escolha a data e horário e automaticamente já clique no botão LIGAR, "
                "pois o mesmo irá despertá-lo na data e hora marcada!"));
            return;
        }
        const auto lida = despertador::lerHora(m_hora->text());
        if (!lida) {
            platform::messages().show(kHoraInvalida);
            return;
        }
        data = m_data->date();
        hora = *lida;
    }
    // The value -1 lets the first ring play its sound at once, since any alarm second is at least
    // -1.
    m_somAte = -1;
    // The on state is set before the file write, so a failed write still leaves the alarm running
    // for this run.
    estadoLigado(true);
    try {
        m_despertador.ligar(data, hora);
    } catch (const despertador::ErroArquivo& e) {
        // On for this run; only the restart cannot restore it.
        erroDeArquivo(kFalhaGravar, m_despertador.arquivo(), e);
    }
    mostrarHoraDoAlarme();
}

void Panel_despertador::DesVermelho_imgClick()
{
    // Switching off does nothing unless the alarm is on, so the close hook and the button can both
    // call it.
    if (!m_despertador.ligado())
        return;
    platform::sound().stop();
    if (m_mostrouDesk) {
        m_mostrouDesk = false;
        // The desk returns to the tray only if the alarm was the reason it was shown.
        m_desk.hideToTray();
    }
    estadoLigado(false);
    m_hora->clear();
    m_horaAlarme->clear();
    // This resets the colour the flashing may have left on the time label.
    m_horaAlarme->setStyleSheet(QStringLiteral("color:#b00000"));
    try {
        m_despertador.desligar();
    } catch (const despertador::ErroArquivo& e) {
        erroDeArquivo(kFalhaDesligar, m_despertador.arquivo(), e);
    }
}

void Panel_despertador::BTN_TESTARClick()
{
    const QString som = somEscolhido();
    // Only a sound file that exists is played.
    if (!som.isEmpty() && QFileInfo::exists(som))
        platform::sound().play(som);
}

void Panel_despertador::restaurar()
{
    // A running alarm is never re-read from the file, so a new day does not override it.
    if (m_despertador.ligado())
        return;
    bool restaurado = false;
    try {
        restaurado = m_despertador.restaurar();
    } catch (const despertador::ErroArquivo& e) {
        erroDeArquivo(kFalhaLer, m_despertador.arquivo(), e);
        return;
    }
    if (!restaurado)
        return;
    // The panel is opened first and its fields are set afterwards, so they show the restored alarm
    // and not a reset date.
    abrirPainel();
    m_somAte = -1;
    m_data->setDate(m_despertador.data());
    m_hora->setText(despertador::textoHora(m_despertador.hora()));
    estadoLigado(true);
    mostrarHoraDoAlarme();
}

void Panel_despertador::mostrarSeLigado()
{
    // The panel is reopened only if another panel or none is in front.
    if (m_despertador.ligado() && m_desk.openPanel() != this)
        abrirPainel();
}

// ---------------------------------------------------------------------------
// The desk's timer and notifications

void Panel_despertador::verificarDespertador()
{
    if (!m_despertador.ligado())
        return;
    // The burst settings are read from the fields on every tick, so edits made while the alarm is
    // on take effect at once.
    m_despertador.setRajada(despertador::Rajada::dosCampos(m_intervalo->text(), m_toques->text()));
    const Despertador::Passo passo = m_despertador.tick(platform::clock().now());
    // Waiting and off steps leave the screen alone. Any other step means the alarm is due.
    if (passo == Despertador::Passo::Aguardando || passo == Despertador::Passo::Desligado)
        return;
    QWidget* janela = m_desk.window();
    // A desk in the tray, hidden or minimized is shown, and m_mostrouDesk records it so that
    // switching off can send it back.
    if (m_desk.inTrayMode() || !janela->isVisible() || janela->isMinimized()) {
        m_desk.showDesk();
        m_mostrouDesk = true;
    }
    if (m_desk.openPanel() != this)
        abrirPainel();
    // Due steps other than Toque (between bursts) show the time in steady red.
    if (passo != Despertador::Passo::Toque) {
        m_horaAlarme->setStyleSheet(QStringLiteral("color:#b00000"));
        return;
    }
    // m_piscaAceso flips every second, so the time label alternates between white on red and red.
    m_piscaAceso = !m_piscaAceso;
    m_horaAlarme->setStyleSheet(
        m_piscaAceso ? QStringLiteral("color:white;background:#d00000") : QStringLiteral("color:#b00000"));
    QApplication::alert(janela, 1000);
    // A sound still playing is not cut: the next starts when it has ended.
    const qint64 segundo = m_despertador.segundo();
    const QString som = somEscolhido();
    if (!som.isEmpty() && segundo >= m_somAte) {
        platform::sound().play(som);
        const qint64 duracao = despertador::duracaoDoSomMs(som);
        // The end is rounded up to whole seconds, with at least one. For example, a 2500 ms sound
        // started at second 10 gives (2500+999)/1000 = 3, so m_somAte is 13 and the sound plays
        // again at second 13 if still ringing. A duration of 0 gives 1, so the sound replays the
        // next second.
        m_somAte = segundo + qMax<qint64>(1, (duracao + 999) / 1000);
    }
}

void Panel_despertador::aoFecharPainel()
{
    // Only a ringing alarm is switched off by closing the panel. An alarm that is on but not yet
    // due keeps running.
    if (m_despertador.tocando())
        DesVermelho_imgClick();
}

bool Panel_despertador::permiteTrocarUsuario()
{
    // Changing user is allowed only while the alarm is off, because the alarm and its saved
    // settings belong to the current user.
    if (!m_despertador.ligado())
        return true;
    platform::messages().show(
        QStringLiteral("ATENÇÃO...\r\rVocê deixou o despertador ligado, então não é permitido fazer troca de "
                       "usuário.Para fazer, tem que desligá-lo"));
    return false;
}

} // namespace agenda
