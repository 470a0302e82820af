#include "exchange/CvnFormasExporta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/search/CvnCatUtilerias.h"

namespace {

void RecorreLayout(QLayout* layout, QList<QWidget*>& orden);

void RecorreWidget(QWidget* w, QList<QWidget*>& orden)
{
    if (w->focusPolicy() & Qt::TabFocus)
        orden << w;
    if (w->layout())
        RecorreLayout(w->layout(), orden);
}

void RecorreLayout(QLayout* layout, QList<QWidget*>& orden)
{
    QList<int> indices;
    for (int i = 0; i < layout->count(); ++i)
        indices << i;
    // a grid's items by row, then column; a box's in their order
    if (auto* rejilla = qobject_cast<QGridLayout*>(layout)) {
        auto posicion = [rejilla](int i) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
            return std::pair(fila, columna);
        };
        std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) { return posicion(a) < posicion(b); });
    } else if (auto* caja = qobject_cast<QBoxLayout*>(layout)) {
        if (caja->direction() == QBoxLayout::RightToLeft || caja->direction() == QBoxLayout::BottomToTop)
            std::reverse(indices.begin(), indices.end());
    }
    for (int i : indices) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            RecorreWidget(w, orden);
        else if (QLayout* l = item->layout())
            RecorreLayout(l, orden);
    }
}

} // namespace

void OrdenaTabVisual(QWidget& forma)
{
    if (!forma.layout())
        return;
    QList<QWidget*> orden;
    RecorreLayout(forma.layout(), orden);
    for (int i = 0; i + 1 < orden.size(); ++i)
        QWidget::setTabOrder(orden[i], orden[i + 1]);
}

QString PrimeraPalabraExporta(const QString& texto)
{
    QString palabra;
    ObtienePalabra(texto.trimmed(), QStringLiteral(" "), 1, palabra);
    return palabra.trimmed();
}

TGrupoRadio* GrupoExporta(QWidget* padre, const char* nombre, const QString& titulo,
                          const QStringList& items, int indice)
{
    auto* g = new TGrupoRadio(padre);
    g->setObjectName(QLatin1String(nombre));
    g->setTitle(titulo);
    g->FijaItems(items);
    g->FijaItemIndex(indice);
    return g;
}

void OpcionesExporta(QWidget& forma, QVBoxLayout& layout, TGrupoRadio*& rdgAppend,
                     TGrupoRadio*& rdgFormatoExporta, QPushButton*& btnExporta,
                     QPushButton*& btnSalir)
{
    auto* opciones = new QHBoxLayout;
    rdgAppend = GrupoExporta(&forma, "rdgAppend", QStringLiteral(" Archivo de Exportación "),
                             {QStringLiteral("Agregar datos al archivo"), QStringLiteral("Remplazar el archivo")}, 1);
    rdgFormatoExporta = GrupoExporta(&forma, "rdgFormatoExporta", QStringLiteral("Formato de Exportación "),
                                     {QStringLiteral("Texto"), QStringLiteral("Excel")}, 1);
    rdgAppend->FijaColumnas(2);
    rdgFormatoExporta->FijaColumnas(2);
    opciones->addWidget(rdgAppend);
    opciones->addWidget(rdgFormatoExporta);
    layout.addLayout(opciones);
    auto* botones = new QHBoxLayout;
    // Alt+E and Alt+S belong to the program's menu
    btnExporta = new QPushButton(QStringLiteral("E&xportar"), &forma);
    btnExporta->setObjectName(QStringLiteral("btnExporta"));
    // outside a dialog a button takes Enter only when told
    btnExporta->setAutoDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"), &forma);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setShortcut(QKeySequence(Qt::Key_Escape));
    botones->addStretch();
    botones->addWidget(btnExporta);
    botones->addWidget(btnSalir);
    layout.addLayout(botones);
    QObject::connect(btnSalir, &QPushButton::clicked, &forma, &QWidget::close);
}
