#pragma once

#include <QPixmap>
#include <QWidget>

namespace agenda {

// A feature icon of the desk: its picture with its title below.
class FeatureIcon : public QWidget
{
    Q_OBJECT
public:
    FeatureIcon(const QString& name, const QString& title, QWidget* parent);
    QString title() const { return m_title; }
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    bool highlighted() const { return m_hover; }
    // Sets the highlight from where the cursor is now: a popup that grabbed the mouse
    // leaves no leave event behind, so the highlight would otherwise stay on.
    void refreshHighlight();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_title;
    QPixmap m_picture;
    bool m_hover = false;
};

} // namespace agenda
