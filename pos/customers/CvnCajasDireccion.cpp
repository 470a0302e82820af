/*
 * Makes the text boxes, buttons, actions and address groups of several dialogs, and turns the
 * boxes into SQL text. Position ties the parts together: the box at one index takes the title, the
 * definition and the column at that same index, so the lists must keep one order. Valores() and
 * Asignaciones() both trim and quote the texts, the first for an insert and the second for an
 * update.
 */
#include "pos/customers/CvnCajasDireccion.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/data/Sql.h"

namespace cajas_direccion {

const char* const kColumnasEntrega[8] = {"nombre",     "calle",      "colonia",   "delegacion",
                                         "ciudad",     "cod_postal", "telefonos", "referencias_llegada"};

QLineEdit* Caja(const char* nombre, int ancho, bool mayusculas)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(ancho);
    // setText() does not emit textEdited, so the handler does not call itself. The cursor position
    // is put back because setText() moves it to the end, which would disturb typing in the middle
    // of a text.
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int p = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(p);
        });
    return e;
}

QPushButton* Boton(const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

QAction* Accion(QWidget* dialogo, const QString& texto, int tecla)
{
    auto* a = new QAction(texto, dialogo);
    a->setShortcut(tecla);
    return a;
}

QGroupBox* Grupo(const QList<QLineEdit*>& cajas, const QString& ultima)
{
    const QString titulos[] = {QStringLiteral("Nombre"),     QStringLiteral("Calle"),
                               QStringLiteral("Colonia"),    QStringLiteral("Delegación"),
                               QStringLiteral("Ciudad"),     QStringLiteral("C.Postal"),
                               QStringLiteral("Teléfono")};
    auto* grupo = new QGroupBox(QStringLiteral("Dirección"));
    auto* forma = new QFormLayout(grupo);
    // The first seven boxes take the fixed titles; one at index 7 or beyond gets ultima.
    for (int i = 0; i < cajas.size(); ++i)
        forma->addRow(i < 7 ? titulos[i] : ultima, cajas[i]);
    return grupo;
}

QGroupBox* GrupoEntrega(const std::array<QLineEdit**, 8>& cajas)
{
    // One entry per pointer of the array, in the order of kColumnasEntrega: object name, maximum
    // length and whether typing turns to upper case.
    const struct {
        const char* nombre;
        int ancho;
        bool mayusculas;
    } definicion[] = {{"edtNombre", 60, true},    {"edtCalle", 60, false},     {"edtColonia", 60, false},
                      {"edtDelegacion", 60, false}, {"edtCiudad", 60, true},   {"edtCodPostal", 5, true},
                      {"edtTelefonos", 25, false},  {"edtReferencia", 60, false}};
    QList<QLineEdit*> creadas;
    for (size_t i = 0; i < cajas.size(); ++i)
        creadas << (*cajas[i] = Caja(definicion[i].nombre, definicion[i].ancho, definicion[i].mayusculas));
    return Grupo(creadas, QStringLiteral("Referencia"));
}

QString Valores(const QList<QLineEdit*>& cajas)
{
    QString valores;
    for (QLineEdit* e : cajas)
        valores += "," + data::Quote(e->text().trimmed());
    return valores;
}

// columnas needs at least as many entries as cajas, as its length cannot be known here. Two boxes
// give text of the form nombre='X',calle='Y', with no comma in front.
QString Asignaciones(const QList<QLineEdit*>& cajas, const char* const columnas[])
{
    QString sql;
    for (int i = 0; i < cajas.size(); ++i)
        sql += QString(i ? "," : "") + QLatin1String(columnas[i]) + "=" + data::Quote(cajas[i]->text().trimmed());
    return sql;
}

} // namespace cajas_direccion
