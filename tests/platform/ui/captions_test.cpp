// A box is named as the user reads it: by the label that names it, cleaned
// of its shortcut marks and its closing ':' or '?', and the refusal of a
// text that is no number says that name, never an object name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/TextLimits.h"

namespace {

TEST(Captions, ALabelReadsWithoutItsMarksColonOrQuestion)
{
    const struct {
        const char* texto;
        const char* leido;
    } casos[] = {
        {"&Cantidad ?", "Cantidad"},
        {"  Límite   Crédito &1 : ", "Límite Crédito 1"},
        {"Precio Venta MXN?", "Precio Venta MXN"},
        {"Días de Crédito::", "Días de Crédito"},
        {"Cargos && Abonos:", "Cargos & Abonos"},   // "&&" shows one '&'
        {"% Descuento 1", "% Descuento 1"},
        {"?", ""},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ui::CleanCaption(QString::fromUtf8(c.texto)), QString::fromUtf8(c.leido)) << c.texto;
}

TEST(Captions, ABoxIsNamedByTheLabelOfItsRow)
{
    QWidget ventana;
    auto* columna = new QVBoxLayout(&ventana);
    // a label naming its buddy, wherever it sits
    auto* socia = new QLabel(QStringLiteral("&Clave:"), &ventana);
    auto* conSocia = new QLineEdit(&ventana);
    socia->setBuddy(conSocia);
    columna->addWidget(conSocia);
    columna->addWidget(socia);
    // a form row
    auto* forma = new QFormLayout;
    auto* enForma = new QLineEdit(&ventana);
    forma->addRow(QStringLiteral("Importe Recarga"), enForma);
    columna->addLayout(forma);
    // a grid row: an empty label between is passed over
    auto* rejilla = new QGridLayout;
    auto* enRejilla = new QLineEdit(&ventana);
    rejilla->addWidget(new QLabel(QStringLiteral("Importe Total Deseado"), &ventana), 0, 0);
    rejilla->addWidget(new QLabel(QString(), &ventana), 0, 1);
    rejilla->addWidget(enRejilla, 0, 2);
    columna->addLayout(rejilla);
    // beside it in a row, and under a label in a column
    auto* fila = new QHBoxLayout;
    auto* enFila = new QLineEdit(&ventana);
    fila->addWidget(new QLabel(QStringLiteral("Importe ?"), &ventana));
    fila->addWidget(enFila);
    columna->addLayout(fila);
    columna->addWidget(new QLabel(QStringLiteral("Cantidad ?"), &ventana));
    auto* bajoEtiqueta = new QLineEdit(&ventana);
    columna->addWidget(bajoEtiqueta);
    auto* casilla = new QCheckBox(QStringLiteral("&Activo"), &ventana);
    columna->addWidget(casilla);
    // nothing names it: its tooltip, else nothing (never its object name)
    auto* conAyuda = new QLineEdit(&ventana);
    conAyuda->setObjectName(QStringLiteral("DBDescuento"));
    conAyuda->setToolTip(QStringLiteral("Descuento"));
    auto* anonima = new QLineEdit(&ventana);
    anonima->setObjectName(QStringLiteral("EdtAnonima"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(conAyuda);
    pie->addWidget(anonima);
    columna->addLayout(pie);

    const struct {
        const char* caso;
        QWidget* caja;
        const char* etiqueta;   // LabelOf
        const char* rechazo;    // InvalidNumberIn
    } casos[] = {
        {"socia", conSocia, "Clave", "Valor numerico invalido en Clave"},
        {"forma", enForma, "Importe Recarga", "Valor numerico invalido en Importe Recarga"},
        {"rejilla", enRejilla, "Importe Total Deseado", "Valor numerico invalido en Importe Total Deseado"},
        {"fila", enFila, "Importe", "Valor numerico invalido en Importe"},
        {"columna", bajoEtiqueta, "Cantidad", "Valor numerico invalido en Cantidad"},
        {"casilla", casilla, "Activo", "Valor numerico invalido en Activo"},
        {"ayuda", conAyuda, "", "Valor numerico invalido en Descuento"},
        {"anonima", anonima, "", "Valor numerico invalido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(ui::LabelOf(c.caja), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(ui::InvalidNumberIn(c.caja), QString::fromUtf8(c.rechazo));
    }
    // the width refusal names it the same way, falling back on its object name
    EXPECT_EQ(ui::FieldCaption(enFila), QStringLiteral("Importe"));
    EXPECT_EQ(ui::FieldCaption(anonima), QStringLiteral("EdtAnonima"));
}

} // namespace
