#include "platform/ui/Titulos.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QTableView>
#include <algorithm>

namespace ui {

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
