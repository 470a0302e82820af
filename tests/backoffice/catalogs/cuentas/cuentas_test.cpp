// The accounting accounts catalogue through the catalogue harness: the form
// protocol, the checks of a save in their order, the entry-type letters, and
// the list report whose "Movimiento" column names the kind of movement.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatCuentasContables.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraCuentas()
{
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal in ('001','002')"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "1101"}, {"descripcion", "CAJA GENERAL"},
                                                      {"tipo_cuenta", "C"}, {"tipo_poliza", "I"},
                                                      {"sucursal", "001"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "2101"}, {"descripcion", "PROVEEDORES"},
                                                      {"tipo_cuenta", "A"}, {"tipo_poliza", "O"},
                                                      {"sucursal", "001"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "9101"}, {"descripcion", "ESTADISTICA"},
                                                      {"tipo_cuenta", "E"}, {"tipo_poliza", ""},
                                                      {"sucursal", "001"}}),
              "");
}

class Cuentas : public test::ArnesCatalogo<TfrmCatCuentasContables, SiembraCuentas> {
protected:
    QString EntradaMenu() const override { return "mnuCuentasContables"; }
    QString NombreForma() const override { return "frmCatCuentasContables"; }
    void Captura(const QString& cuenta, const QString& concepto)
    {
        Tecla("F5");
        Escribe("edtCuenta", cuenta);
        Escribe("edtConcepto", concepto);
    }
};

TEST_F(Cuentas, ProtocoloDeLaForma)
{
    RevisaProtocolo("cuentas_contables", 233, {
        {"alta", {"F5"}, {}, "ALTA", test::kEditando, 0, 0},
        {"alta aceptada", {"F5", "F3"}, [this] {
             Escribe("edtCuenta", "5101");
             Escribe("edtConcepto", "VENTAS");
         }, "", test::kNavegando, 1, 1},
        {"edicion sin cambios", {"F7", "F3"}, {}, "", test::kNavegando, 0, 0},
        {"baja cancelada", {"F6", "F4"}, {}, "", test::kNavegando, 0, 0},
        {"baja aceptada", {"F6", "F3"}, {}, "", test::kNavegando, -1, 1},
    });
}

TEST_F(Cuentas, ChequeosDeLaCapturaEnSuOrden)
{
    Script script;
    Captura("1101", "OTRA CAJA");
    auto* sucursal = Control<QLineEdit>("edtSucursal");
    EXPECT_EQ(sucursal->text(), "001");   // a new account starts at this branch
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Cuenta: 1101, ya registrada para la sucursal: 001"});
    EXPECT_TRUE(Control<QLineEdit>("edtCuenta")->text().isEmpty());
    EXPECT_EQ(forma->Estado, "ALTA");
    script.Clear();

    Escribe("edtCuenta", "1101");
    Escribe("edtSucursal", "009");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Sucursal: 009 no existente."});
    EXPECT_EQ(sucursal->text(), "001");
    script.Clear();

    // leaving a percentage field checks it
    Escribe("edtPorcentaje1", "150");
    Control<QLineEdit>("edtCuentaTransfiere1")->setFocus();
    EXPECT_EQ(test::Mensajes(script), QStringList{"El porcentaje registrado es incorrecto."});
    // what was typed stays, selected, to be mended
    EXPECT_EQ(QApplication::focusWidget(), Control("edtPorcentaje1"));
    EXPECT_EQ(Control<QLineEdit>("edtPorcentaje1")->selectedText(), "150.00");
    Escribe("edtPorcentaje1", "0");
    script.Clear();

    Escribe("edtSucursal", "002");
    Escribe("edtCuentaTransfiere1", "2101");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Debe registrar el tipo de transferencia."});
    EXPECT_EQ(forma->Estado, "ALTA");
    script.Clear();

    // the same code at another branch, income and purchases
    forma->cmbTipoTransferencia->setCurrentIndex(2);   // DIRECTA
    forma->chkIngresos->setChecked(true);
    forma->chkCompras->setChecked(true);
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join('|').toStdString();
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select tipo_poliza from cuentas_contables where cuenta_poliza = '1101' and "
                          "sucursal = '002'").toString(), "IO");
    EXPECT_EQ(test::Valor("select tipo_transferencia from cuentas_contables where cuenta_poliza = '1101' "
                          "and sucursal = '002'").toString(), "D");
    EXPECT_EQ(test::Valor("select tipo_cuenta from cuentas_contables where cuenta_poliza = '1101' and "
                          "sucursal = '002'").toString(), "C");
    const auto filas = test::AuditoriaCambios(233);
    EXPECT_TRUE(std::any_of(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "A" && f.datos.trimmed() == "Cuenta: 1101";
    }));
}

TEST_F(Cuentas, PorcentajeFueraDeRangoAlGuardar)
{
    Script script;
    Captura("7101", "PRUEBA");
    Escribe("edtPorcentaje2", "150");
    forma->sMnAceptarClick();
    // leaving the field and the save refuse it alike
    ASSERT_FALSE(test::Mensajes(script).isEmpty());
    for (const QString& m : test::Mensajes(script))
        EXPECT_EQ(m, "El porcentaje registrado es incorrecto.");
    EXPECT_EQ(forma->edtPorcentaje2->text(), "150");
    EXPECT_EQ(forma->Estado, "ALTA");
    Tecla("F4");
    EXPECT_EQ(test::CuentaFilas("cuentas_contables", "cuenta_poliza = '7101'"), 0);
}

TEST_F(Cuentas, TipoDePolizaVacioSeMuestraComoIngresos)
{
    ASSERT_TRUE(forma->Datos()->Locate("cuenta_poliza", "9101"));
    EXPECT_TRUE(forma->chkIngresos->isChecked());
    EXPECT_FALSE(forma->chkCompras->isChecked());
    EXPECT_TRUE(forma->cmbTipoMovimiento->currentText().startsWith("E"));
    ASSERT_TRUE(forma->Datos()->Locate("cuenta_poliza", "2101"));
    EXPECT_FALSE(forma->chkIngresos->isChecked());
    EXPECT_TRUE(forma->chkCompras->isChecked());
    EXPECT_TRUE(forma->cmbTipoMovimiento->currentText().startsWith("A"));

    // saved after another change, it is the income account it was shown as;
    // a transfer type the list does not offer shows no entry and stays
    ASSERT_EQ(test::Exec("update cuentas_contables set tipo_transferencia = 'X' where cuenta_poliza = '9101'"), "");
    ASSERT_TRUE(forma->Datos()->Requery());
    ASSERT_TRUE(forma->Datos()->Locate("cuenta_poliza", "9101"));
    EXPECT_EQ(forma->cmbTipoTransferencia->currentIndex(), -1);
    Script script;
    Tecla("F7");
    Escribe("edtConcepto", "ESTADISTICA GENERAL");
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << test::Mensajes(script).join('|').toStdString();
    EXPECT_EQ(test::Valor("select concat(tipo_poliza, '/', descripcion, '/', tipo_transferencia) from "
                          "cuentas_contables where cuenta_poliza = '9101'").toString(),
              "I/ESTADISTICA GENERAL/X");
}

TEST_F(Cuentas, ReporteTraduceElMovimiento)
{
    Script script;
    script.Modal(0);
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("Catálogo de Cuentas Contables"));
    EXPECT_TRUE(texto.contains("Cuenta inicial: "));
    auto lineas = [](const QString& texto) {
        QStringList detalle;
        for (const QString& l : texto.split('\n'))
            if (!l.startsWith("Cuenta inicial") && !l.startsWith("Cuenta final"))
                detalle << l;
        return detalle.join('\n');
    };
    for (const QString& linea : lineas(texto).split('\n')) {
        if (linea.contains("CAJA GENERAL")) {
            EXPECT_TRUE(linea.contains("CARGO")) << linea.toStdString();
        }
        if (linea.contains("PROVEEDORES")) {
            EXPECT_TRUE(linea.contains("ABONO")) << linea.toStdString();
        }
    }
    EXPECT_EQ(forma->UltimoReporte->page.orientation, report::Orientation::Landscape);

    // a range that holds one account only
    forma->rango.todos->setChecked(false);
    forma->rango.inicial->setCurrentIndex(forma->rango.inicial->findData("2101"));
    forma->rango.final->setCurrentIndex(forma->rango.final->findData("2101"));
    script.Modal(0);
    Tecla("F9");
    const QString uno = lineas(report::TextOf(*forma->UltimoReporte));
    EXPECT_TRUE(uno.contains("PROVEEDORES"));
    EXPECT_FALSE(uno.contains("CAJA GENERAL"));
}

// A key that reaches the grid while a started change or delete is pending
// disables the account and branch boxes; browsing it does not.
TEST_F(Cuentas, TeclaEnLaRejillaDuranteUnaOperacion)
{
    Script script;
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    const struct { const char* nombre; const char* tecla; bool habilitadas; } casos[] = {
        {"navegando", nullptr, true},
        {"baja", "F6", false},
        {"despues de cancelar", "F4", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.tecla)
            Tecla(c.tecla);
        forma->PageControl->setCurrentWidget(forma->TbShtGrid);
        forma->DBGrid->setFocus();
        QTest::keyClick(forma->DBGrid, Qt::Key_Right);
        EXPECT_EQ(forma->edtCuenta->isEnabledTo(forma->PnlCat), c.habilitadas);
        EXPECT_EQ(forma->edtSucursal->isEnabledTo(forma->PnlCat), c.habilitadas);
    }
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
}

// The transfer percentages carry the amount mask; 150 typed is still refused.
TEST_F(Cuentas, PorcentajesConMascara)
{
    Script script;
    ASSERT_TRUE(forma->Datos()->Locate("cuenta_poliza", "1101"));
    EXPECT_EQ(forma->edtPorcentaje1->text(), "0.00");
    Tecla("F7");
    Escribe("edtPorcentaje1", "150");
    forma->edtConcepto->setFocus();
    EXPECT_EQ(test::Mensajes(script), QStringList{"El porcentaje registrado es incorrecto."});
    EXPECT_EQ(forma->edtPorcentaje1->text(), "150.00");
    Tecla("F4");
}

} // namespace
