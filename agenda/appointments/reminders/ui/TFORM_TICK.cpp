/*
 * Builds and drives a pinned appointment note. The constructor lays fixed-position labels over a
 * label picture loaded by carregarEtiqueta, or over a plain yellow fill when none loads, and keeps
 * the appointment code in a hidden edit. Its two buttons hand the note to the aoCumprir and
 * aoFechar callbacks set by the creator. setCumprido strikes through the title and detail, and the
 * mouse handlers move the window by the offset taken on press.
 */
#include "TFORM_TICK.h"

#include "agenda/appointments/reminders/RegrasLembrete.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace agenda {

QImage TFORM_TICK::carregarEtiqueta(const QString& nome)
{
    // An invalid style name gives a null image before any file is opened, so the constructor falls
    // back to the plain fill.
    if (!lembretes::estiloValido(nome))
        return {};
    QFile f(platform::programPath(lembretes::arquivoEtiqueta(nome)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The format is forced to JPEG, so the file's extension plays no part in decoding; bytes that
    // fail to decode also give a null image.
    return QImage::fromData(f.readAll(), "JPEG");
}

TFORM_TICK::TFORM_TICK(const lembretes::Grampeado& c, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_codigo(c.codigo)
{
    setObjectName(QStringLiteral("TFORM_TICK"));
    // Closing the note deletes the widget, so a pointer kept to it elsewhere dangles unless it is
    // guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(c.titulo);
    setFixedSize(247, 232);

    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Image1"));
    // Covers the whole fixed 247x232 area and is created first, so the labels and buttons made
    // later stack above it.
    fundo->setGeometry(rect());
    fundo->setScaledContents(true);
    const QImage etiqueta = carregarEtiqueta(c.imagem);
    m_temImagem = !etiqueta.isNull();
    if (m_temImagem)
        fundo->setPixmap(QPixmap::fromImage(etiqueta));
    else
        fundo->setStyleSheet(QStringLiteral("background:#fff8c4"));

    m_titulo = rotulo(this, c.titulo, QRect(12, 26, 223, 40), true, QStringLiteral("LBL_TIT_GRAMPO"));
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setWordWrap(true);
    auto* data = rotulo(this, br::shortDate(c.data), QRect(14, 70, 80, 18), false, QStringLiteral("LBL_DATA"));
    auto* hora = rotulo(this, br::shortTime(c.hora), QRect(100, 70, 50, 18), false, QStringLiteral("LBL_HORA"));
    auto* tipo = rotulo(this, c.tipo, QRect(152, 70, 84, 18), false, QStringLiteral("LBL_TIPO"));
    m_detalhe = rotulo(this, c.detalhe, QRect(14, 92, 219, 96), false, QStringLiteral("LBL_DETALHE"));
    m_detalhe->setWordWrap(true);
    m_detalhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Dark ink straight on the note's picture.
    for (QLabel* l : { m_titulo, data, hora, tipo, m_detalhe })
        l->setStyleSheet(QStringLiteral("color:#1b2a3a;background:transparent"));
    m_chave = new QLineEdit(QString::number(c.codigo), this);
    m_chave->setObjectName(QStringLiteral("EDT_CODIGO"));
    m_chave->hide();

    auto* cumprir
        = botao(this, QStringLiteral("BTN_CUMPRIR_GRAMPO"), QStringLiteral("Cumprir"), QRect(30, 196, 86, 26));
    // The callback is tested first because the creator may leave it unset; a click then does
    // nothing.
    connect(cumprir, &QPushButton::clicked, this, [this] {
        if (aoCumprir)
            aoCumprir(this);
    });
    auto* fechar = botao(this, QStringLiteral("BTN_FECHAR_GRAMPO"), QStringLiteral("Fechar"), QRect(131, 196, 86, 26));
    connect(fechar, &QPushButton::clicked, this, [this] {
        if (aoFechar)
            aoFechar(this);
    });
    // Runs only after both labels exist, since it changes their fonts.
    setCumprido(c.cumprido);
}

void TFORM_TICK::setCumprido(bool cumprido)
{
    m_cumprido = cumprido;
    for (QLabel* l : { m_titulo, m_detalhe }) {
        QFont f = l->font();
        f.setStrikeOut(cumprido);
        l->setFont(f);
    }
}

void TFORM_TICK::mousePressEvent(QMouseEvent* event)
{
    // Keeps the cursor's offset from the window's top-left. A press at global (500,300) on a note
    // at (400,250) keeps (100,50), so a drag to (520,310) moves the note to (420,260).
    m_arrasto = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TFORM_TICK::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_arrasto);
    QWidget::mouseMoveEvent(event);
}

} // namespace agenda
