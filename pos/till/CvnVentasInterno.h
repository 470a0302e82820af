#pragma once
// What the units of the sale window (TfrmVentas) share: the records of the
// sale they read and the grid's cell delegate. Not for other units.
#include <QLabel>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

namespace data {
class DataSet;
}

namespace VentanaVentas {

data::DataSet& Venta();   // DMVenta->DataVenta
data::DataSet& Grid();    // DMVenta->DataGridVenta
// Trimmed text of a field of the sale's header record.
QString CampoVenta(const char* campo);
QString Cajero();
// Trimmed text of a field of DMComun->DataGenerales.
QString Generales(const char* campo);

// The grid's cell editors report their keys to the window too.
class TDelegadoGrid : public QStyledItemDelegate {
public:
    TDelegadoGrid(QObject* filtro, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    bool Abierto(QWidget* editor) const { return abiertos_.contains(editor); }

    // The colours of kit, promotion, gift and recovered-order cells.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    void Confirma(QWidget* editor);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QObject* filtro_;
    mutable QSet<QWidget*> abiertos_;
};

// A name in the header: it takes the room its box has and no more, so a
// long name never widens the window; what does not fit ends in "…".
class TEtiquetaNombre : public QLabel {
public:
    explicit TEtiquetaNombre(QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace VentanaVentas
