#include "TFORM_TICK.h"

#include "agenda/appointments/reminders/RegrasLembrete.h"
#include "platform/BrFormat.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace agenda {

namespace {

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, const QRect& r)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(r);
    l->setStyleSheet(QStringLiteral("color:#1b2a3a;background:transparent"));
    return l;
}

} // namespace

QImage TFORM_TICK::carregarEtiqueta(const QString& nome)
{
    if (!lembretes::estiloValido(nome))
        return {};
    QFile f(platform::programPath(lembretes::arquivoEtiqueta(nome)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(f.readAll(), "JPEG");
}

TFORM_TICK::TFORM_TICK(const lembretes::Grampeado& c, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_codigo(c.codigo)
{
    setObjectName(QStringLiteral("TFORM_TICK"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(c.titulo);
    setFixedSize(247, 232);

    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Image1"));
    fundo->setGeometry(rect());
    fundo->setScaledContents(true);
    const QImage etiqueta = carregarEtiqueta(c.imagem);
    m_temImagem = !etiqueta.isNull();
    if (m_temImagem)
        fundo->setPixmap(QPixmap::fromImage(etiqueta));
    else
        fundo->setStyleSheet(QStringLiteral("background:#fff8c4"));

    m_titulo = rotulo(this, "LBL_TIT_GRAMPO", c.titulo, QRect(12, 26, 223, 40));
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setWordWrap(true);
    QFont tf = m_titulo->font();
    tf.setBold(true);
    m_titulo->setFont(tf);
    rotulo(this, "LBL_DATA", br::shortDate(c.data), QRect(14, 70, 80, 18));
    rotulo(this, "LBL_HORA", br::shortTime(c.hora), QRect(100, 70, 50, 18));
    rotulo(this, "LBL_TIPO", c.tipo, QRect(152, 70, 84, 18));
    m_detalhe = rotulo(this, "LBL_DETALHE", c.detalhe, QRect(14, 92, 219, 96));
    m_detalhe->setWordWrap(true);
    m_detalhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chave = new QLineEdit(QString::number(c.codigo), this);
    m_chave->setObjectName(QStringLiteral("EDT_CODIGO"));
    m_chave->hide();

    auto* cumprir = new QPushButton(QStringLiteral("Cumprir"), this);
    cumprir->setObjectName(QStringLiteral("BTN_CUMPRIR_GRAMPO"));
    cumprir->setGeometry(30, 196, 86, 26);
    connect(cumprir, &QPushButton::clicked, this, [this] {
        if (aoCumprir)
            aoCumprir(this);
    });
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BTN_FECHAR_GRAMPO"));
    fechar->setGeometry(131, 196, 86, 26);
    connect(fechar, &QPushButton::clicked, this, [this] {
        if (aoFechar)
            aoFechar(this);
    });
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
