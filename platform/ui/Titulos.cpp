#include "platform/ui/Titulos.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace ui {

namespace {

class TextoCompleto final : public QObject {
public:
    explicit TextoCompleto(QAbstractItemView* vista) : QObject(vista), vista_(vista) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::ToolTip || objeto != vista_->viewport())
            return false;
        auto* ayuda = static_cast<QHelpEvent*>(evento);
        const QModelIndex i = vista_->indexAt(ayuda->pos());
        if (!i.isValid() || i.data(Qt::ToolTipRole).isValid())
            return false;
        const QString texto = i.data(Qt::DisplayRole).toString();
        const QRect celda = vista_->visualRect(i);
        const int margen = vista_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista_) + 1;
        const QVariant letra = i.data(Qt::FontRole);
        const QFontMetrics medida(letra.canConvert<QFont>() ? letra.value<QFont>() : vista_->font());
        if (!texto.isEmpty() && medida.horizontalAdvance(texto) > celda.width() - 2 * margen)
            QToolTip::showText(ayuda->globalPos(), texto, vista_->viewport(), celda);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* vista_;
};

} // namespace

void TextoCompletoEnCeldas(QAbstractItemView* vista)
{
    if (!vista || vista->property("textoCompletoEnCeldas").toBool())
        return;
    vista->setProperty("textoCompletoEnCeldas", true);
    vista->viewport()->installEventFilter(new TextoCompleto(vista));
}

void AnchoParaTitulos(QTableView* vista)
{
    QHeaderView* titulos = vista->horizontalHeader();
    if (!vista->model())
        return;
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        if (!titulos->isSectionHidden(c) && titulos->sectionSize(c) < titulos->sectionSizeHint(c))
            titulos->resizeSection(c, titulos->sectionSizeHint(c));
}

void MantieneAnchoParaTitulos(QTableView* vista)
{
    AnchoParaTitulos(vista);
    QAbstractItemModel* modelo = vista->model();
    if (!modelo || modelo->property("anchoParaTitulos").toBool())
        return;
    modelo->setProperty("anchoParaTitulos", true);
    const QPointer<QTableView> v(vista);
    const auto ajusta = [v, modelo] {
        if (v && v->model() == modelo)
            AnchoParaTitulos(v);
    };
    QObject::connect(modelo, &QAbstractItemModel::modelReset, vista, ajusta);
    QObject::connect(modelo, &QAbstractItemModel::headerDataChanged, vista, ajusta);
    QObject::connect(modelo, &QAbstractItemModel::columnsInserted, vista, ajusta);
}

int AnchoDeTitulo(const QWidget& ventana)
{
    QFont letra = QApplication::font("QMdiSubWindowTitleBar");
    letra.setBold(true);
    const QFontMetrics medida(letra);
    // the icon and three buttons, each about as wide as the bar is high
    const int boton = medida.height() + 8;
    return medida.horizontalAdvance(ventana.windowTitle()) + 4 * boton + 16;
}

void AnchoParaTitulo(QWidget* ventana)
{
    if (!ventana || ventana->windowTitle().isEmpty())
        return;
    int ancho = AnchoDeTitulo(*ventana);
    if (const QScreen* pantalla = ventana->screen())
        ancho = std::min(ancho, pantalla->availableGeometry().width());
    if (!ventana->testAttribute(Qt::WA_Resized))
        ventana->adjustSize();
    if (ventana->width() >= ancho)
        return;
    // a layout that fixes the window's size to its own is what grows
    if (QLayout* capa = ventana->layout(); capa && capa->sizeConstraint() == QLayout::SetFixedSize) {
        const QMargins margen = capa->contentsMargins();
        if (auto* caja = qobject_cast<QBoxLayout*>(capa)) {
            if (caja->direction() == QBoxLayout::TopToBottom || caja->direction() == QBoxLayout::BottomToTop)
                caja->addStrut(ancho - margen.left() - margen.right());
            else
                caja->addSpacing(ancho - caja->sizeHint().width());
        } else if (auto* rejilla = qobject_cast<QGridLayout*>(capa)) {
            rejilla->addItem(new QSpacerItem(ancho - margen.left() - margen.right(), 0, QSizePolicy::Fixed,
                                             QSizePolicy::Fixed),
                             rejilla->rowCount(), 0, 1, rejilla->columnCount());
        }
        capa->activate();
        return;
    }
    if (ventana->maximumWidth() < ancho)
        ventana->setMaximumWidth(ancho);
    ventana->resize(ancho, ventana->height());
}

} // namespace ui
