/*
 * Gives search dialogs their common parts: a validator for the search box, a model that colours
 * the grid titles, and helpers for the scanner port and the mouse wheel. Scanner bytes do not go
 * straight to the box: readyRead starts a timer supplied by the dialog, and the reading is left to
 * whoever handles its timeout. The port comes back from CreaPuertoScaner closed, so
 * ConectaPuertoScaner must follow before anything arrives.
 */
#include "core/CvnRejillaBusqueda.h"

#include <QApplication>
#include <QBrush>
#include <QKeyEvent>
#include <QSerialPort>
#include <QTimer>
#include <QWheelEvent>

#include "core/CvnScanner.h"
#include "core/CvnTipos.h"
#include "core/TPString.h"

TValidaMayusculas::TValidaMayusculas(int limite, QObject* parent)
    : QValidator(parent), limite_(limite)
{
}

QValidator::State TValidaMayusculas::validate(QString& texto, int&) const
{
    texto = Mayusculas(texto);
    // Invalid makes a line edit refuse the keystroke: with a limit of 5, the fifth character still
    // enters and a sixth is rejected.
    return texto.size() > limite_ ? Invalid : Acceptable;
}

QVariant TModeloRejillaBusqueda::headerData(int seccion, Qt::Orientation orientacion,
                                            int rol) const
{
    // Both columns start at -1, so until a dialog sets them no section passes this test and the
    // base model decides.
    if (orientacion == Qt::Horizontal && rol == Qt::BackgroundRole && seccion >= 0 &&
        seccion <= ultimaColumna)
        return QBrush(seccion == columnaBusqueda ? kColorColumnaBusqueda : kColorTituloBusqueda);
    return data::DataSetModel::headerData(seccion, orientacion, rol);
}

void TModeloRejillaBusqueda::Repinta()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

data::DataSetModel::Column ColumnaRejilla(const QString& campo, const QString& titulo, int ancho,
                                          const QString& formato, Qt::Alignment alineacion)
{
    data::DataSetModel::Column c;
    c.field = campo;
    c.title = titulo;
    c.width = ancho;
    c.format = formato;
    c.readOnly = true;
    c.alignment = alineacion;
    return c;
}

bool ScanerConfigurado()
{
    return !gPuertoScaner.isEmpty() && gBaudRatePuertoScaner != 0;
}

QSerialPort* CreaPuertoScaner(QObject* dueno, QTimer* espera)
{
    auto* puerto = new QSerialPort(dueno);
    puerto->setObjectName(QStringLiteral("ComPortAnyPlaceIBM"));
    // An active timer is not restarted, so the wait runs from the first chunk and later chunks do
    // not extend it.
    QObject::connect(puerto, &QSerialPort::readyRead, espera, [espera] {
        if (!espera->isActive())
            espera->start();
    });
    return puerto;
}

void ConectaPuertoScaner(QSerialPort& puerto)
{
    ConfiguraPuertoScanner(puerto);
    if (!puerto.isOpen())
        puerto.open(QIODevice::ReadOnly);
}

void DesconectaPuertoScaner(QSerialPort* puerto, QTimer* espera)
{
    if (espera)
        espera->stop();
    if (puerto && puerto->isOpen())
        puerto->close();
}

bool RuedaComoFlechas(const QWidget& dialogo, QEvent* evento)
{
    if (evento->type() != QEvent::Wheel || !dialogo.isVisible())
        return false;
    auto* rueda = static_cast<QWheelEvent*>(evento);
    if (QWidget* destino = QApplication::focusWidget()) {
        const int tecla = rueda->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up;
        // sendEvent delivers before it returns, so the key event can live on the stack.
        QKeyEvent flecha(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(destino, &flecha);
    }
    rueda->accept();   // one row per wheel step, not one per parent
    return true;
}
