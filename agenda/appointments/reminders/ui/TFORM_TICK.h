#pragma once

#include "agenda/appointments/reminders/LembretesDb.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace agenda {

// A pinned appointment note: a small borderless window that stays on top of
// the others, drawn over its label picture, dragged by any point. "Cumprir"
// and "Fechar" are answered by whoever created it.
class TFORM_TICK : public QWidget
{
    Q_OBJECT
public:
    explicit TFORM_TICK(const lembretes::Grampeado& compromisso, QWidget* parent = nullptr);

    qint64 codigo() const { return m_codigo; }
    // Draws the title and text struck through while the appointment is done.
    void setCumprido(bool cumprido);
    bool cumprido() const { return m_cumprido; }
    bool temImagem() const { return m_temImagem; }

    // A label picture of the program folder: JPEG data under the ".epr" name,
    // decoded from its bytes (the file is never renamed). Null when missing or unreadable.
    static QImage carregarEtiqueta(const QString& nome);

    std::function<void(TFORM_TICK*)> aoCumprir;
    std::function<void(TFORM_TICK*)> aoFechar;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    qint64 m_codigo = 0;
    bool m_cumprido = false;
    bool m_temImagem = false;
    QLabel* m_titulo = nullptr;
    QLabel* m_detalhe = nullptr;
    QLineEdit* m_chave = nullptr;
    QPoint m_arrasto;
};

} // namespace agenda
