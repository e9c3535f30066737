#pragma once

#include "agenda/core/data/GridModel.h"

#include <QStyledItemDelegate>

namespace agenda {

// The grid of the appointment list: done rows in black and struck through,
// the others in navy blue.
class GradeCompromissos : public data::GridModel
{
    Q_OBJECT
public:
    explicit GradeCompromissos(data::DataSet& dataSet, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QColor corCumprido() { return Qt::black; }
    static QColor corAberto() { return QColor(0, 0, 128); }
    static QColor corSelecionado() { return QColor(255, 255, 128); }
    bool cumprido(int row) const;
};

// Paints the selected row on light yellow, keeping the row's own text colour.
class DelegadoCompromissos : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace agenda
