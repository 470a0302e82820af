#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogs/CvnDialogoConexion.h"
#include "platform/ui/DialogScript.h"

using ui::testing::Script;

namespace {

TDatosConexion Inicial()
{
    return {QStringLiteral("MSDASQL.1"), QStringLiteral("localhost"), 0,
            QStringLiteral("corvanta"), QStringLiteral("root"), QStringLiteral("x")};
}

// The dialog shows the caller's values field by field and gives back what
// was typed, every field on its own: a password holding the separators of a
// connection text comes back whole, as typed.
TEST(DialogoConexion, MuestraYDevuelveCadaCampo)
{
    TDatosConexion datos = Inicial();
    TDatosConexion vistos;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmDialogoConexion&>(d);
        vistos = f.Datos();
        f.cmbProveedor->setCurrentText("SQLOLEDB.1");
        f.edtServidor->setText(" db.tienda.mx ");
        f.spnPuerto->setValue(3307);
        f.edtBaseDatos->setText("corvanta_t");
        f.edtUsuario->setText("cajero");
        f.edtClave->setText(" a;Password=b ");
        QTest::mouseClick(f.BtnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    ASSERT_TRUE(PideDatosConexion(nullptr, datos));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(vistos.proveedor, "MSDASQL.1");
    EXPECT_EQ(vistos.servidor, "localhost");
    EXPECT_EQ(vistos.baseDatos, "corvanta");
    EXPECT_EQ(vistos.usuario, "root");
    EXPECT_EQ(vistos.clave, "x");
    EXPECT_EQ(datos.proveedor, "SQLOLEDB.1");
    EXPECT_EQ(datos.servidor, "db.tienda.mx");
    EXPECT_EQ(datos.puerto, 3307);
    EXPECT_EQ(datos.baseDatos, "corvanta_t");
    EXPECT_EQ(datos.usuario, "cajero");
    EXPECT_EQ(datos.clave, " a;Password=b ");
}

TEST(DialogoConexion, CancelarDejaLosValores)
{
    TDatosConexion datos = Inicial();
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmDialogoConexion&>(d);
        f.edtServidor->setText("otro");
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    EXPECT_FALSE(PideDatosConexion(nullptr, datos));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(datos.servidor, "localhost");
    EXPECT_EQ(datos.clave, "x");
}

} // namespace
