// A catalogue record in a state holds until F3 or F4, by the keys a user
// presses: the table page is out of reach while adding, changing or
// deleting, a row move in the table or a title click writes nothing and
// moves nothing, F4 leaves the record as it was, and F3 saves or deletes the
// record the state was entered on. The return reasons and the tills (whose
// lists are written at save time) show it.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatCaja.h"
#include "backoffice/catalogs/CvnCatFolio.h"
#include "platform/data/Query.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraMotivos()
{
    for (int f : {230, 231})
        ASSERT_EQ(test::SiembraFuncion(f, "MOTIVOS " + QString::number(f), true), "");
    ASSERT_EQ(test::Exec("delete from motivos_devolucion"), "");
    for (const auto& [clave, descripcion] :
         {std::pair{"1", "DEFECTUOSO"}, std::pair{"2", "CADUCADO"}, std::pair{"3", "EQUIVOCADO"}})
        ASSERT_EQ(test::InsertaFila("motivos_devolucion", {{"cod_motivo", clave}, {"descripcion", descripcion}}), "");
}

// The reasons' keys, in order.
QString Claves()
{
    return test::Valor("select group_concat(cod_motivo order by cod_motivo separator ' ') from motivos_devolucion")
        .toString();
}

QString Motivos()
{
    return test::Valor("select group_concat(concat(cod_motivo, '=', descripcion) order by cod_motivo separator ' ') "
                       "from motivos_devolucion")
        .toString();
}

class MotivosPendientes : public test::ArnesCatalogo<TfrmCatMotivoDevolucion, SiembraMotivos> {
protected:
    QString EntradaMenu() const override { return "mnuMotivosDevolucion"; }
    QString NombreForma() const override { return "frmCatMotivoDevolucion"; }
    QString Actual() { return forma->Datos()->FieldByName("cod_motivo").AsString().trimmed(); }
    int Auditadas(const char* operacion, const QString& datos)
    {
        return test::CuentaFilas("auditoria", QString("id_funcion = 231 and operacion = '%1' and datos = '%2'")
                                                  .arg(QLatin1String(operacion), datos));
    }
    // The keys of a glance at the table: Alt+T, then Down twice where the
    // focus is, and the same in the grid itself, and a title click.
    void MiraLaTabla()
    {
        Tecla("Alt+T");
        EXPECT_EQ(forma->PageControl->currentWidget(), forma->TbShtReg);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(forma->DBGrid, Qt::Key_Down);
        emit forma->DBGrid->horizontalHeader()->sectionClicked(1);
    }
};

TEST_F(MotivosPendientes, UnCambioMiradoEnLaTablaEsperaAF3OF4)
{
    ASSERT_NO_FATAL_FAILURE(SiembraMotivos());
    forma->sMnRefreshClick();
    ASSERT_TRUE(forma->Datos()->Locate("cod_motivo", "1"));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    Escribe("edtDescripcion", "CAMBIADO SIN GUARDAR");
    MiraLaTabla();
    EXPECT_EQ(Actual(), "1");
    EXPECT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(Motivos(), "1=DEFECTUOSO 2=CADUCADO 3=EQUIVOCADO");
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Actual(), "1");
    EXPECT_EQ(Control<QLineEdit>("edtDescripcion")->text(), "DEFECTUOSO");
    EXPECT_EQ(Motivos(), "1=DEFECTUOSO 2=CADUCADO 3=EQUIVOCADO");
    EXPECT_EQ(Auditadas("M", "Clave motivo: 1  descripcion: CAMBIADO SIN GUARDAR"), 0);
    // the table is there again once nothing is pending
    Tecla("Alt+T");
    EXPECT_EQ(forma->PageControl->currentWidget(), forma->TbShtGrid);

    // F3 saves the record the change was started on, with its audit row
    Tecla("Alt+R");
    ASSERT_TRUE(forma->Datos()->Locate("cod_motivo", "2"));
    Tecla("F7");
    Escribe("edtDescripcion", "VENCIDO");
    MiraLaTabla();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Motivos(), "1=DEFECTUOSO 2=VENCIDO 3=EQUIVOCADO");
    EXPECT_EQ(Auditadas("M", "Clave motivo: 2  descripcion: VENCIDO"), 1);
}

TEST_F(MotivosPendientes, F3BorraElRegistroDondeSeOprimioF6)
{
    ASSERT_NO_FATAL_FAILURE(SiembraMotivos());
    forma->sMnRefreshClick();
    // from the record page, as the issue's user did
    ASSERT_TRUE(forma->Datos()->Locate("cod_motivo", "1"));
    Tecla("F6");
    ASSERT_EQ(forma->Estado, "BAJA");
    MiraLaTabla();
    EXPECT_EQ(Actual(), "1");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Claves(), "2 3");
    EXPECT_EQ(Auditadas("B", "Clave motivo: 1"), 1);

    // from the table: the grid keeps its row until F3 or F4
    Tecla("Alt+T");
    ASSERT_EQ(forma->PageControl->currentWidget(), forma->TbShtGrid);
    ASSERT_TRUE(forma->Datos()->Locate("cod_motivo", "2"));
    forma->DBGrid->setFocus();
    Tecla("F6");
    ASSERT_EQ(forma->Estado, "BAJA");
    QTest::keyClick(forma->DBGrid, Qt::Key_Down);
    EXPECT_EQ(Actual(), "2");
    EXPECT_EQ(forma->DBGrid->currentIndex().row(), forma->Datos()->CurrentRow());
    Tecla("F4");
    EXPECT_EQ(Claves(), "2 3");
    forma->DBGrid->setFocus();
    Tecla("F6");
    QTest::keyClick(forma->DBGrid, Qt::Key_Down);
    Tecla("F3");
    EXPECT_EQ(Claves(), "3");
}

TEST_F(MotivosPendientes, UnaBusquedaPendienteNoSeGuardaAlMoverseEnLaTabla)
{
    const int filas = test::CuentaFilas("motivos_devolucion");
    Script script;
    script.Modal(0);   // the look-up F8 opens, closed without a choice
    Tecla("F8");
    ASSERT_EQ(forma->Estado, "BUSCANDO");
    Escribe("edtDescripcion", "CAD");
    Tecla("Alt+T");
    ASSERT_EQ(forma->PageControl->currentWidget(), forma->TbShtGrid);
    QTest::keyClick(forma->DBGrid, Qt::Key_Down);
    emit forma->DBGrid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(test::CuentaFilas("motivos_devolucion"), filas);
    EXPECT_EQ(test::CuentaFilas("motivos_devolucion"), filas);
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("motivos_devolucion"), filas);
}

// --- tills: their lists are written into the record at save time -----------------

void SiembraCajasPendientes()
{
    for (int f : {206, 207})
        ASSERT_EQ(test::SiembraFuncion(f, "CAJAS " + QString::number(f), true), "");
    for (const auto& [n, nombre] : {std::pair{100, "CAJA CIEN"}, std::pair{120, "CAJA CIENTO VEINTE"}}) {
        ASSERT_EQ(test::Exec("delete from cajas where numero = " + QString::number(n)), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", n}, {"nombre", nombre}, {"tipo_de_maquina", "P"}}), "");
    }
    ASSERT_EQ(test::Exec("delete from cajas where numero = 8"), "");
}

class CajasPendientes : public test::ArnesCatalogo<TfrmCatCaja, SiembraCajasPendientes> {
protected:
    void SetUp() override
    {
        TfrmCatCaja::ImpresorasSistema = [] { return QStringList{}; };
        ArnesCatalogo::SetUp();
    }
    QString EntradaMenu() const override { return "mnuCajas"; }
    QString NombreForma() const override { return "frmCatCaja"; }
    QString Maquinas()
    {
        return test::Valor("select group_concat(concat(numero, '=', tipo_de_maquina) order by numero separator ' ') "
                           "from cajas where numero in (100, 120)")
            .toString();
    }
    // F7 on till 100, "8  IBM 4684" chosen by its key, a glance at the table
    void CambiaMaquina()
    {
        ASSERT_TRUE(forma->Datos()->Locate("numero", 100));
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        auto* maquina = Control<QComboBox>("cmbTipoMaquina");
        maquina->setFocus();
        QTest::keyClick(maquina, Qt::Key_Down);
        ASSERT_TRUE(maquina->currentText().startsWith("8"));
        Tecla("Alt+T");
        EXPECT_EQ(forma->PageControl->currentWidget(), forma->TbShtReg);
        QTest::keyClick(forma->DBGrid, Qt::Key_Down);
        EXPECT_EQ(forma->Datos()->FieldByName("numero").AsInteger(), 100);
    }
};

TEST_F(CajasPendientes, LasListasVanAlRegistroEnQueSeEntro)
{
    CambiaMaquina();
    Tecla("F4");
    EXPECT_EQ(Maquinas(), "100=P 120=P");
    EXPECT_TRUE(Control<QComboBox>("cmbTipoMaquina")->currentText().startsWith("P"));
    CambiaMaquina();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Maquinas(), "100=8 120=P");
}

TEST_F(CajasPendientes, UnaCajaNuevaGuardaSusCasillasEnN)
{
    Tecla("F5");
    Escribe("edtNumero", "8");
    Escribe("edtNombre", "CAJA OCHO");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat('[', cambia_cajero_cada_venta, '][', imprime_corte_inicial, ']') from cajas "
                          "where numero = 8")
                  .toString(),
              "[N][N]");
}

} // namespace
