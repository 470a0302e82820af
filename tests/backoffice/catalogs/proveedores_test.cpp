// The suppliers catalogue: the key and name checks, the change log written
// with the save only, a deletion that takes the supplier's costs and
// wholesaler settings in one transaction, and a cancelled new supplier that
// clears only what was written for its own key.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QTableWidget>
#include <QApplication>
#include <gtest/gtest.h>

#include "FuncionesClientes.h"
#include "backoffice/catalogs/CvnCatProveedor.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// The side tables of a supplier, each with the rows it holds for P1.
const char* const kLadosBorrados[] = {"provedores_costos", "importacion_farmacias",
                                      "importacion_descuentos", "importacion_excepciones",
                                      "importacion_ofertas", "importacion_rangos_promociones"};

// Writes seven rows for one supplier key: one in each of the six tables of kLadosBorrados, and one
// in importacion_excepciones_rangos_promociones, which that list leaves out. That is why Lados
// gives 6 for a freshly seeded key. An ASSERT that fails here ends only this function; the caller
// goes on with the rows it has.
void SiembraLados(const QString& p)
{
    ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", "A1"}, {"cod_provedor", p}}), "");
    // A single process row, for OFERTAS, although a save from the form writes five. Cases that
    // save P1 or P2 therefore also prove that the missing four are added.
    ASSERT_EQ(test::InsertaFila("importacion_farmacias",
                                {{"cod_provedor", p}, {"mayorista", "MARZAM"}, {"proceso", "OFERTAS"}}),
              "");
    ASSERT_EQ(test::InsertaFila("importacion_descuentos",
                                {{"cod_provedor", p}, {"id_categoria", "1"}, {"cod_categoria", "AB"}}),
              "");
    ASSERT_EQ(test::InsertaFila("importacion_excepciones",
                                {{"cod_provedor", p}, {"id_categoria", "1"}, {"cod_categoria", "AB"}, {"sucursal", ""}}),
              "");
    ASSERT_EQ(test::InsertaFila("importacion_ofertas", {{"cod_provedor", p}, {"cod_articulo", "A1"}}), "");
    // precio_superior is not given, and the typing case further down reads it back as 0, in
    // "1|0|X1".
    ASSERT_EQ(test::InsertaFila("importacion_rangos_promociones",
                                {{"cod_provedor", p}, {"precio_inferior", 1}, {"cod_promocion", "X1"}}),
              "");
    // Kept apart from the six above because deleting a supplier leaves this row in place, and the
    // cases check for exactly that.
    ASSERT_EQ(test::InsertaFila("importacion_excepciones_rangos_promociones",
                                {{"cod_provedor", p}, {"id_categoria", "1"}, {"cod_categoria", "AB"}}),
              "");
}

// Prepares the reference rows that the form and its checks need. Branches, general settings and
// definition 1 are added only if missing, so a database that already has them keeps its own; what
// the cases compare word for word is deleted and written again.
void SiembraProveedores()
{
    prueba::SiembraFuncion(220, "Consulta catalogo provedores", true);
    prueba::SiembraFuncion(221, "Modifica catalogo provedores", true);
    for (const char* s : {"000", "001", "002"})
        if (test::CuentaFilas("sucursales", QString("id_sucursal = '%1'").arg(s)) == 0) {
            ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s},
                                                       {"servidor", "srv"}, {"base_datos", "bd"}}),
                      "");
        }
    if (test::CuentaFilas("generales") == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}, {"numero_sucursal", "001"}}), "");
    }
    // Deleted and inserted again rather than kept, because the cases expect the exact names "CAT
    // AB" and "CAT CD" would follow the same pattern.
    ASSERT_EQ(test::Exec("delete from categorias_maestro where cod_definicion = '1' and cod_categoria in ('AB', 'CD')"), "");
    if (test::CuentaFilas("categorias_definicion", "cod_definicion = '1'") == 0) {
        ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "LINEA"}}), "");
    }
    for (const char* c : {"AB", "CD"})
        ASSERT_EQ(test::InsertaFila("categorias_maestro",
                                    {{"cod_definicion", "1"}, {"cod_categoria", c}, {"descripcion", QString("CAT ") + c}}),
                  "");
    // Definition 9 has to be absent: RowChecksAndImmediateWrites uses it as the identifier that
    // does not exist.
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion = '9'"), "");
}

// Two suppliers with every side row, before each case.
void ReiniciaProveedores()
{
    // P1 and P2 are the seeded suppliers; P9, N1 and N5 are keys that cases write themselves. A
    // case that stores something under another key must add it here, or its rows stay for the
    // cases that follow.
    const QString mias = " where cod_provedor in ('P1', 'P2', 'P9', 'N1', 'N5')";
    // Emptied whole, not by key, so that a case can expect a count of 0 with no filter when
    // nothing should have been logged.
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
    // The range exceptions are named here by hand because the loop over kLadosBorrados does not
    // reach them. Left behind, they would break the counts of exactly 1 that the deletion cases
    // expect.
    for (const char* t : {"provedores_maestro", "importacion_excepciones_rangos_promociones"})
        ASSERT_EQ(test::Exec(QString("delete from ") + t + mias), "");
    for (const char* t : kLadosBorrados)
        ASSERT_EQ(test::Exec(QString("delete from ") + t + mias), "");
    for (const char* p : {"P1", "P2"})
        ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", p}, {"nombre", QString("PROVEEDOR ") + p}}),
                  "");
    SiembraLados("P1");
    SiembraLados("P2");
}

class Proveedores : public test::ArnesCatalogo<TfrmCatProveedor, SiembraProveedores> {
protected:
    // The order matters. The branch's own sucursal_matriz is read before it is overwritten, and
    // gEsFarmacia and the rows are set before the harness starts, since a form made with the flag
    // off has no wholesalers' page and no settings grids.
    void SetUp() override
    {
        // a pharmacy branch with the head-office exchange on
        matriz_ = test::Valor("select sucursal_matriz from generales").toString();
        ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '000'"), "");
        gEsFarmacia = true;
        ReiniciaProveedores();
        ArnesCatalogo::SetUp();
        gEnlaceConcentrador = 1;
    }
    // The harness is taken down while both flags are still on, then the globals go back to off.
    // The trigger is dropped with "if exists" because only some cases create it; one left behind
    // would refuse the writes of later cases, their reset included.
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
        gEsFarmacia = false;
        test::Exec("drop trigger if exists tr_prueba_proveedor");
        test::Exec("update generales set sucursal_matriz = " + data::Quote(matriz_));
    }
    QString EntradaMenu() const override { return "mnuProveedores"; }
    QString NombreForma() const override { return "frmCatProveedor"; }

    // Counts the change log rows that match on all four values. The supplier's key moves with the
    // table: "prov" has it in codigo1 with codigo2 empty, "prco" has it in codigo2 with codigo1
    // empty. The action is "A" for an addition and "B" for a deletion.
    int Cambios(const QString& tabla, const QString& codigo1, const QString& codigo2, const QString& accion)
    {
        return test::CuentaFilas("concentrador_modificados",
                                 "id_tabla = " + data::Quote(tabla) + " and codigo1 = " + data::Quote(codigo1) +
                                     " and codigo2 = " + data::Quote(codigo2) + " and accion_cm = " +
                                     data::Quote(accion));
    }
    // Adds up the supplier's rows over the six tables of kLadosBorrados. Right after the seed it
    // is 6, one per table; it is a total, so it does not tell which table lost or gained a row.
    // The range exceptions are not counted and need a check of their own.
    int Lados(const QString& p)
    {
        int n = 0;
        for (const char* t : kLadosBorrados)
            n += test::CuentaFilas(t, "cod_provedor = " + data::Quote(p));
        return n;
    }
    // Makes the database itself refuse a statement: the trigger signals an error before each row
    // of the given event on the given table. The trigger's name is fixed, so a case can set up one
    // refusal only, and TearDown drops it. A statement that touches no row does not fire it.
    void Rechaza(const QString& evento, const QString& tabla)
    {
        ASSERT_EQ(test::Exec("create trigger tr_prueba_proveedor before " + evento + " on " + tabla +
                             " for each row signal sqlstate '45000' set message_text = 'rechazado'"),
                  "");
    }
    // The sucursal_matriz found before the case, written back by TearDown.
    QString matriz_;
};

// Goes through four attempts at a new supplier on the same form: a blank name, a taken key caught
// on leaving its box, a taken key caught at the save, and one that is stored. Each attempt starts
// from what the one before left in the boxes, so their order cannot be changed freely.
TEST_F(Proveedores, KeyAndNameChecksThenASaveWithItsAuditAndChangeLog)
{
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "p9");
    // Two spaces, to show that a name made only of blanks counts as missing.
    Escribe("dbeNombre", "  ");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"Debe registrar el Nombre."}));
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P9'"), 0);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);

    // an existing key, on leaving the box and at the save
    script.Clear();
    // The key goes first here, so moving on to the name is what sets off the check. "p1" in lower
    // case must still be found as P1.
    Escribe("dbeClave", "p1");
    Escribe("dbeNombre", "OTRO");
    EXPECT_EQ(test::Mensajes(script), QStringList({"Proveedor ya existente"}));
    EXPECT_EQ(forma->dbeClave->text(), "");
    script.Clear();
    // The reverse order: the key is typed last, so it is the save that has to refuse P2. Only the
    // last message is compared, which leaves room for others before it.
    Escribe("dbeNombre", "OTRO");
    Escribe("dbeClave", "P2");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script).last(), "El Proveedor: P2, ya se encuentra registrado.");
    EXPECT_EQ(forma->dbeNombre->text(), "");
    // The stored name shows that the refused addition did not overwrite the supplier that owns the
    // key.
    EXPECT_EQ(test::Valor("select nombre from provedores_maestro where cod_provedor='P2'").toString(), "PROVEEDOR P2");

    script.Clear();
    // Typed in lower case and stored in capitals: "p9" and "nuevo" become P9 and NUEVO.
    Escribe("dbeClave", "p9");
    Escribe("dbeNombre", "nuevo");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(forma->Estado, "");
    // The days of credit were never typed and are stored as 0, hence "NUEVO0". In SQL, concat
    // gives null if one part is null, so this also shows that the column was filled.
    EXPECT_EQ(test::Valor("select concat(nombre, dias_credito) from provedores_maestro where cod_provedor='P9'")
                  .toString(),
              "NUEVO0");
    EXPECT_EQ(Cambios("prov", "P9", "", "A"), 1);
    const auto auditoria = test::AuditoriaCambios(221);
    ASSERT_FALSE(auditoria.isEmpty());
    EXPECT_EQ(auditoria.last().operacion, "A");
    EXPECT_TRUE(auditoria.last().datos.startsWith("Provedor: P9")) << auditoria.last().datos.toStdString();
}

// The days of credit take whatever is typed (no key is kept out: "1e3" was
// taken as 13); at F3 a text that is no whole number, or days below zero,
// is refused with the box keeping what was typed, and nothing is saved.
TEST_F(Proveedores, DaysOfCreditTypedThatAreNoWholeNumberAreRefusedAsTyped)
{
    // "-5" is a whole number, so it gets past the first check and is refused by the range, with a
    // different message. "1,000" is read with its thousands separator as 1000, which gives
    // "NUEVO1000". guardado is compared only for the row with an empty mensaje.
    const struct {
        const char* tecleado;
        const char* mensaje;   // empty: saved
        const char* guardado;
    } casos[] = {
        {"1e3", "Valor numerico invalido en Días de Crédito", ""},
        {"12.5", "Valor numerico invalido en Días de Crédito", ""},
        {"-5", "Días de crédito incorrectos. Solo valores entre 0 y 99999", ""},
        {"1,000", "", "NUEVO1000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // Clears what an earlier pass may have saved, so the table can be reordered or extended
        // without P9 being reported as already existing.
        ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor = 'P9'"), "");
        Script script;
        Tecla("F5");
        Escribe("dbeClave", "P9");
        Escribe("dbeNombre", "NUEVO");
        Escribe("dbeDiasCredito", c.tecleado);
        EXPECT_EQ(forma->dbeDiasCredito->text(), c.tecleado);
        Tecla("F3");
        // Looks at the first character of the text: an empty string starts with the terminating
        // zero, so it takes the branch for a saved supplier.
        if (*c.mensaje) {
            EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_EQ(forma->Estado, "ALTA");
            EXPECT_EQ(forma->dbeDiasCredito->text(), c.tecleado);
            EXPECT_EQ(QApplication::focusWidget(), forma->dbeDiasCredito);
            EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P9'"), 0);
            // A refused save leaves the form in ALTA with the boxes filled; cancelling lets the
            // next pass open its own new supplier with F5.
            forma->sMnCancelarClick();
        } else {
            EXPECT_EQ(test::Mensajes(script), QStringList());
            EXPECT_EQ(forma->Estado, "");
            EXPECT_EQ(test::Valor("select concat(nombre, dias_credito) from provedores_maestro where cod_provedor='P9'")
                          .toString(),
                      c.guardado);
        }
    }
}

// The supplier's insert is refused by the database, so neither the change log nor the audit may
// tell of an addition that did not happen.
TEST_F(Proveedores, AFailingInsertLeavesNoChangeLogOrAudit)
{
    Rechaza("insert", "provedores_maestro");
    // The reset does not clear the audit, so entries of earlier cases may be there. The size
    // before is compared with the size after, instead of expecting zero.
    const int auditoria = test::AuditoriaCambios(221).size();
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "P9");
    Escribe("dbeNombre", "NUEVO");
    Tecla("F3");
    EXPECT_FALSE(test::Mensajes(script).isEmpty());
    EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P9'"), 0);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
    EXPECT_EQ(test::AuditoriaCambios(221).size(), auditoria);
}

// F6 starts the deletion of the current row and F3 carries it out, so Locate has to come first. P1
// must lose its six side rows and keep its range exception, P2 must keep everything, and the log
// must hold one deletion for the supplier and one for its costs.
TEST_F(Proveedores, ADeletionTakesCostsAndSettingsButKeepsRangeExceptions)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Script script;
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P1'"), 0);
    EXPECT_EQ(Lados("P1"), 0);
    EXPECT_EQ(test::CuentaFilas("importacion_excepciones_rangos_promociones", "cod_provedor = 'P1'"), 1);
    EXPECT_EQ(Lados("P2"), 6);
    EXPECT_EQ(Cambios("prov", "P1", "", "B"), 1);
    EXPECT_EQ(Cambios("prco", "", "P1", "B"), 1);
}

// The same keys as a good deletion, with the costs delete refused. The supplier, its six side rows
// and the empty change log together prove that the whole transaction was undone, whichever
// statement had run before the failure.
TEST_F(Proveedores, AFailingCostsDeleteKeepsTheSupplierWhole)
{
    Rechaza("delete", "provedores_costos");
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Script script;
    Tecla("F6");
    Tecla("F3");
    EXPECT_FALSE(test::Mensajes(script).isEmpty());
    EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P1'"), 1);
    EXPECT_EQ(Lados("P1"), 6);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
}

TEST_F(Proveedores, CancellingANewSupplierClearsOnlyItsOwnKey)
{
    // Side rows with no row in provedores_maestro: the state that a new supplier leaves when its
    // settings are written before it is saved.
    SiembraLados("N1");
    // The form stands on P1 when F5 is pressed, so a cancel that used the current row instead of
    // the typed key would clear P1's rows and be caught below.
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "n1");
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Lados("N1"), 0);
    EXPECT_EQ(Lados("P1"), 6);
    EXPECT_EQ(Cambios("prco", "", "P1", "B"), 0);

    // a typed key that names a saved supplier is never cleared
    Tecla("F5");
    // Set directly rather than typed, because leaving the box after typing a taken key empties it.
    // This way the cancel itself meets a key that belongs to a saved supplier.
    forma->dbeClave->setText("P2");
    forma->sMnCancelarClick();
    EXPECT_EQ(Lados("P2"), 6);
    // nor is anything cleared after cancelling a change
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    // F7 opens a change of P1 and F4 gives it up; its rows must stay, since they were there before
    // the change began.
    Tecla("F7");
    Tecla("F4");
    EXPECT_EQ(Lados("P1"), 6);
}

} // namespace

namespace {

// Adds what the cases on the wholesalers' page share: choosing a wholesaler and reading back its
// process rows. SetUp and TearDown are those of Proveedores, so the same P1 and P2 are there.
class Mayoristas : public Proveedores {
protected:
    // Uses click() and not setChecked(), since only a click emits clicked() as a user's press
    // does. By the cases below, 0 is no wholesaler, 3 is Marzam and 5 is Nadro.
    void Elige(int indice) { Control<QAbstractButton>(QString("rdgMayorista%1").arg(indice))->click(); }
    // Gives one string per process row, its columns joined by "|", in alphabetical order of the
    // process and not in the order of the grid. concat_ws skips nulls, so the closing bar of
    // "MARZAM|OFERTAS|AB1|S|N|" would mean an empty file name, not a null one.
    QStringList Filas(const QString& p, const QString& columnas)
    {
        const QString v = test::Valor("select group_concat(concat_ws('|', " + columnas +
                                      ") order by proceso separator ';') from importacion_farmacias where cod_provedor = " +
                                      data::Quote(p))
                              .toString();
        // With no rows group_concat gives null, read as an empty text. Splitting that would give a
        // list with one empty string, so the empty list is returned explicitly.
        return v.isEmpty() ? QStringList() : v.split(';');
    }
};

// One wholesaler becomes five rows, one per process, that repeat the same options and differ only
// in the file. The second half changes one option and expects it in all five, with the file still
// on one row alone.
TEST_F(Mayoristas, AWholesalerIsSavedAsFiveRowsSharingTheOptions)
{
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "n5");
    Escribe("dbeNombre", "NUEVO");
    Elige(3);   // Marzam
    forma->edtIdNegocio->setText("AB1");
    Control<QCheckBox>("chbCostoMedio")->setChecked(true);
    // Row 2 of the grid is OFERTAS and column 1 is the file name, so the path must come back in
    // that process's row and in no other.
    forma->dbgFarmacias->item(2, 1)->setText("/datos/ofertas.txt");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(Filas("N5", "mayorista, proceso, id_negocio, afecta_costo_medio, afecta_costo_ultimo, nombre_archivo"),
              QStringList({"MARZAM|ALTA ARTICULOS|AB1|S|N|", "MARZAM|CAMBIO PRECIOS|AB1|S|N|",
                           "MARZAM|EXPORTA PEDIDOS|AB1|S|N|", "MARZAM|IMPORTA PEDIDOS|AB1|S|N|",
                           "MARZAM|OFERTAS|AB1|S|N|/datos/ofertas.txt"}));

    // changed options reach all five rows, the files stay
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "N5"));
    Tecla("F7");
    Control<QCheckBox>("chbCostoUltimo")->setChecked(true);
    Tecla("F3");
    EXPECT_EQ(Filas("N5", "afecta_costo_ultimo").join(","), "S,S,S,S,S");
    EXPECT_EQ(test::CuentaFilas("importacion_farmacias", "cod_provedor = 'N5' and nombre_archivo = '/datos/ofertas.txt'"),
              1);
}

TEST_F(Mayoristas, TheFileOfAProcessIsChosenThroughTheDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archivo = dir.filePath("pedido.txt");
    {
        // Its own block, so the file is closed again before the dialog looks at the folder.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Tecla("F7");
    // The current cell decides which process receives the file that the button asks for.
    forma->dbgFarmacias->setCurrentCell(3, 1);   // EXPORTA PEDIDOS
    Script script;
    // The answer is set up before the click, because the dialog is modal and the click does not
    // return until it is closed. The 1 returned is QDialog::Accepted.
    script.Modal([&archivo](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(f.windowTitle(), "Archivo a importar");
        EXPECT_EQ(f.fileMode(), QFileDialog::AnyFile);
        f.setDirectory(QFileInfo(archivo).absolutePath());
        // "fileNameEdit" is the name box inside Qt's own file dialog; a native dialog of the
        // system would have no such child. EXPECT with an if is used because ASSERT returns
        // without a value, which does not compile in a lambda that returns int.
        auto* nombre = f.findChild<QLineEdit*>("fileNameEdit");
        EXPECT_TRUE(nombre);
        if (nombre)
            nombre->setText("pedido.txt");
        return 1;
    });
    QTest::mouseClick(Control<QPushButton>("btnArchivo"), Qt::LeftButton);
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
    Tecla("F3");
    // P1 was seeded with OFERTAS only, so this row did not exist before: the save has to add it
    // and give it the chosen path.
    EXPECT_EQ(test::Valor("select nombre_archivo from importacion_farmacias where cod_provedor = 'P1' and "
                          "proceso = 'EXPORTA PEDIDOS'")
                  .toString(),
              archivo);
}

// A file whose path is longer than the column is refused whole, chosen or
// typed: cut to 70 characters it named another file, so the import found
// none and the order export wrote under a clipped name.
TEST_F(Mayoristas, APathLongerThanItsColumnIsRefusedNeverCut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder's name alone fills the 70 characters, and "/pedido.txt" adds 11, so the path has
    // at least 81 plus the temporary directory's own, wherever that is.
    const QString carpeta = dir.filePath(QString(70, QLatin1Char('c')));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = carpeta + "/pedido.txt";
    ASSERT_GT(archivo.size(), 70);
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Tecla("F7");
    forma->dbgFarmacias->setCurrentCell(3, 1);   // EXPORTA PEDIDOS
    const QString antes = forma->dbgFarmacias->item(3, 1)->text();
    // The full text that both ways must give, with the real length and the path inside. The dialog
    // shows it as it is; the save puts the name of the process before it.
    const QString refusal = QStringLiteral("La ruta del archivo tiene %1 caracteres y el campo Nombre del archivo "
                                           "admite 70: elija un archivo de una ruta más corta.\n%2")
                                .arg(archivo.size())
                                .arg(archivo);
    {
        // Each way has its own Script in its own block, so the messages of the dialog and of the
        // save are compared apart.
        Script script;
        script.Modal([&carpeta](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            f.setDirectory(carpeta);
            auto* nombre = f.findChild<QLineEdit*>("fileNameEdit");
            EXPECT_TRUE(nombre);
            if (nombre)
                nombre->setText("pedido.txt");
            return 1;
        });
        QTest::mouseClick(Control<QPushButton>("btnArchivo"), Qt::LeftButton);
        EXPECT_EQ(test::Mensajes(script), QStringList{refusal});
    }
    EXPECT_EQ(forma->dbgFarmacias->item(3, 1)->text(), antes);

    // typed into its cell: F3 refuses it, naming the process, and saves nothing
    forma->dbgFarmacias->item(3, 1)->setText(archivo);
    {
        Script script;
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{"EXPORTA PEDIDOS: " + refusal});
    }
    EXPECT_EQ(forma->Estado, "MODIFICA");
    // Looks for a run of the folder's letter and not for the whole path, so a path cut inside the
    // folder's name would be found as well.
    EXPECT_EQ(test::CuentaFilas("importacion_farmacias", "cod_provedor = 'P1' and nombre_archivo like '%cccc%'"), 0);
}

// F3 pressed on the wholesalers' page disables the field that had the keys:
// they stay on a field of the form that shows, at once (the next key may
// already be waiting) and once the form's handlers are done, so F7, then
// F4, then F10 work where the keys are.
TEST_F(Mayoristas, AfterF3OnTheWholesalersPageTheKeysWorkAtOnce)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    forma->PageControl->setCurrentWidget(forma->TabMayoristas);
    forma->edtIdNegocio->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->edtIdNegocio);
    // Selected first, so that "ZZ9" replaces what the box held instead of being added to it.
    forma->edtIdNegocio->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "ZZ9");
    // True only if the keyboard focus is inside this form on a widget that is both visible and
    // enabled; a focus left on the box that the save disables does not count.
    const auto enLaForma = [this] {
        QWidget* foco = QApplication::focusWidget();
        return foco && forma->isAncestorOf(foco) && foco->isVisible() && foco->isEnabled();
    };
    // Used only in failure messages, to tell which widget had the focus, or "ninguno" if none had
    // it.
    const auto nombre = [] {
        QWidget* foco = QApplication::focusWidget();
        return foco ? foco->objectName().toStdString() + " " + foco->metaObject()->className() : "ninguno";
    };
    {
        Script script;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_EQ(forma->Estado, "");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    }
    // The box that was being typed in is now disabled, which is what makes the focus worth
    // checking in the next lines.
    EXPECT_FALSE(forma->edtIdNegocio->isEnabled());
    // The options are shared by all the process rows, so max() is just a way of reading one value
    // from several rows.
    EXPECT_EQ(test::Valor("select max(id_negocio) from importacion_farmacias where cod_provedor = 'P1'").toString(),
              "ZZ9");
    EXPECT_TRUE(enLaForma()) << nombre();
    QApplication::processEvents();
    EXPECT_TRUE(enLaForma()) << nombre();
    // Checked again before each key, because every key can move the focus and the next one is sent
    // to whatever widget has it.
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    EXPECT_EQ(forma->Estado, "MODIFICA");
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(forma->Estado, "");
    EXPECT_TRUE(enLaForma()) << nombre();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    // processEvents does not carry out pending deleteLater calls in a test with no event loop
    // running, so they are delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The form may be deleted or only hidden after F10; both pass. The null check has to come
    // first, since a deleted form cannot be asked whether it is visible.
    EXPECT_TRUE(forma.isNull() || !forma->isVisible());
}

TEST_F(Mayoristas, ChangingOrDroppingTheWholesalerAsksAndDeletesAtTheSave)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    // P1's seeded row says MARZAM, and the form turns that into button 3.
    EXPECT_TRUE(Control<QAbstractButton>("rdgMayorista3")->isChecked());
    Script script;
    Tecla("F7");
    // The answer is queued before the click that brings up the question. With No, the mark must go
    // back to button 3, which the check after the click confirms.
    script.Modal(7);   // No
    Elige(2);          // Farmacos Nacionales
    EXPECT_TRUE(Control<QAbstractButton>("rdgMayorista3")->isChecked());
    script.Modal(6);   // Sí
    Elige(0);          // Ninguno
    // nothing goes before the save
    EXPECT_EQ(Lados("P1"), 6);
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // From 6 to 1: the five importacion tables of the list lose their row when the wholesaler is
    // dropped, and the costs belong to the supplier, so they stay.
    EXPECT_EQ(Lados("P1"), 1);   // its costs only
    EXPECT_EQ(test::CuentaFilas("provedores_costos", "cod_provedor = 'P1'"), 1);
    EXPECT_EQ(test::CuentaFilas("importacion_excepciones_rangos_promociones", "cod_provedor = 'P1'"), 1);
    EXPECT_EQ(Lados("P2"), 6);
}

TEST_F(Mayoristas, NadroRowsShowAsNadroAndSurviveASave)
{
    // Changed in the database behind the form, so the form has to be refreshed before it can show
    // it.
    ASSERT_EQ(test::Exec("update importacion_farmacias set mayorista = 'NADRO' where cod_provedor = 'P2'"), "");
    forma->sMnRefreshClick();
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P2"));
    EXPECT_TRUE(Control<QAbstractButton>("rdgMayorista5")->isChecked());
    Script script;
    Tecla("F7");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // One seeded row becomes five at the save, all under NADRO; the count after it shows that none
    // was written under another wholesaler's name.
    EXPECT_EQ(test::CuentaFilas("importacion_farmacias", "cod_provedor = 'P2' and mayorista = 'NADRO'"), 5);
    EXPECT_EQ(test::CuentaFilas("importacion_farmacias", "cod_provedor = 'P2' and mayorista <> 'NADRO'"), 0);
}

// The process grid keeps Tab to its cells: reached before its wholesaler
// (or its key) is chosen, it hands the focus to what is missing, and with
// one the arrows choose it and the grid opens on the file name.
TEST_F(Mayoristas, EnteringTheProcessGridWithoutAWholesalerGoesToTheChoice)
{
    Script script;
    Tecla("F5");
    forma->PageControl->setCurrentWidget(forma->TabMayoristas);
    forma->dbgFarmacias->setFocus();
    // No key has been typed yet, so the grid sends the focus to the key box first; the wholesaler
    // is asked for only once there is a key.
    EXPECT_EQ(QApplication::focusWidget(), forma->dbeClave);

    Escribe("dbeClave", "n6");
    forma->PageControl->setCurrentWidget(forma->TabMayoristas);
    forma->dbgFarmacias->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Control<QAbstractButton>("rdgMayorista0"));
    // Three steps to the right from button 0 reach button 3, choosing with the keys alone.
    test::TecleaEnFoco("{Right}{Right}{Right}");   // Marzam
    EXPECT_TRUE(Control<QAbstractButton>("rdgMayorista3")->isChecked());
    forma->dbgFarmacias->setFocus();
    EXPECT_TRUE(forma->dbgFarmacias->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(forma->dbgFarmacias->currentColumn(), 1);
    EXPECT_TRUE(static_cast<QWidget*>(Control<QWidget>("grbOpciones"))->isEnabled());
    // Cancelled and never saved. N6 is not among the keys that the reset deletes, so nothing may
    // remain under it.
    Tecla("F4");
}

TEST_F(Mayoristas, AFailingSupplierSaveKeepsItsSettings)
{
    // Only the supplier's own update is refused. The settings are dropped in the same save, so
    // finding all six side rows afterwards shows that their deletion was undone with it.
    Rechaza("update", "provedores_maestro");
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Script script;
    Tecla("F7");
    // Changes the name so that the save has an update of the supplier's row for the trigger to
    // refuse.
    Escribe("dbeNombre", "OTRO NOMBRE");
    script.Modal(6);
    Elige(0);
    Tecla("F3");
    EXPECT_FALSE(test::Mensajes(script).isEmpty());
    EXPECT_EQ(Lados("P1"), 6);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
}

} // namespace

namespace {

// The category and range grids write each row as it is posted.
class RejillasProveedor : public Mayoristas {
protected:
    // A new row with these values, posted: the messages it gave.
    QStringList Renglon(TRejillaDetalle* rejilla, const QList<QPair<QString, QString>>& valores)
    {
        // A Script for this row alone, so the list returned is what this one row gave.
        Script script;
        EXPECT_TRUE(rejilla->Agrega());
        for (const auto& v : valores)
            rejilla->Datos()->FieldByName(v.first).SetAsString(v.second);
        rejilla->Guarda();
        const QStringList mensajes = test::Mensajes(script);
        // A refused row stays open in the grid; it is cancelled so that the next call can add its
        // own.
        if (!mensajes.isEmpty())
            rejilla->Cancela();
        return mensajes;
    }
};

TEST_F(RejillasProveedor, RowChecksAndImmediateWrites)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Tecla("F7");
    // the category's name is looked up for each row
    EXPECT_EQ(forma->dbgDescuentos->Datos()->FieldByName("nombre_categoria").AsString(), "CAT AB");
    EXPECT_EQ(forma->dbgPromocionesExcepciones->Datos()->FieldByName("nombre_categoria").AsString(), "CAT AB");
    struct Caso { TRejillaDetalle* rejilla; const char* definicion; const char* categoria; QString mensaje; };
    // Definition 9 was removed by the seed and ZZ was never written, so both are unknown; 1 with
    // AB repeats the row that each grid already has. The last one is new and has an empty message,
    // meaning that it is accepted.
    const std::vector<Caso> casos{
        {forma->dbgDescuentos, "9", "AB", "No existe identitificador de categoria 9"},
        {forma->dbgDescuentos, "1", "ZZ", "No existe categoria ZZ"},
        {forma->dbgDescuentos, "1", "AB", "Descuento 1 AB ya registrado para este provedor"},
        {forma->dbgExcepciones, "1", "AB", "Excepción 1 AB ya registrada para este proveedor"},
        {forma->dbgPromocionesExcepciones, "1", "AB", "Excepción 1 AB ya registrada"},
        {forma->dbgExcepciones, "1", "CD", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        EXPECT_EQ(Renglon(c.rejilla, {{"id_categoria", c.definicion}, {"cod_categoria", c.categoria}}),
                  c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
    EXPECT_EQ(Renglon(forma->dbgPromociones, {{"cod_promocion", "ZX9"}}), QStringList{"No existe la promoción ZX9"});
    // written before the supplier is saved
    EXPECT_EQ(test::CuentaFilas("importacion_excepciones", "cod_provedor = 'P1' and cod_categoria = 'CD'"), 1);
    // Still the seeded row alone: the three discounts tried above were all refused and left
    // nothing.
    EXPECT_EQ(test::CuentaFilas("importacion_descuentos", "cod_provedor = 'P1'"), 1);
}

// What is typed into each grid of the settings, by keys to the focused
// widget, is stored once the cell or row is left as a user leaves it (the
// process files with the supplier's save).
TEST_F(RejillasProveedor, LoTecleadoEnCadaRejillaSeGuarda)
{
    // The range grid accepts only promotions that exist, so PX is created here. It is deleted
    // first in case a run that stopped halfway left it.
    ASSERT_EQ(test::Exec("delete from promociones where cod_promocion = 'PX'"), "");
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "PX"}, {"descripcion", "RANGO"}}), "");
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Tecla("F7");
    auto pagina = [this](const char* nombre) { return forma->findChild<QWidget*>(nombre); };
    struct Caso {
        const char* nombre;
        QWidget* pagina;
        // The common base of the two kinds of grid used here: the detail grids and the plain table
        // of processes.
        QAbstractItemView* rejilla;
        std::function<void()> situa;   // the cell the typing starts on
        QString teclas;
        QString consulta;
        QString esperado;
    };
    // %1 takes extra columns, comma included, or nothing, and %2 the table. The result is the
    // supplier's rows as "id|code" joined by ";", ordered by category code.
    const QString categorias = "select group_concat(concat_ws('|', id_categoria, cod_categoria%1) order by "
                               "cod_categoria separator ';') from %2 where cod_provedor = 'P1'";
    // Gives a step that puts a detail grid on its first column. The pointer is copied into the
    // closure, which runs later, when its case comes up.
    auto inicio = [](TRejillaDetalle* r) { return [r] { r->IrAColumna(0); }; };
    // In the first case Down opens a row, then 1, cd and 7 fill it: the seeded "1|AB|0" is
    // followed by "1|CD|7". The process file has to be the last case, because its F3 saves the
    // supplier and ends the MODIFICA state that every pass requires at its start.
    const std::vector<Caso> casos{
        // Down on the last row opens a new one
        {"descuentos", pagina("TabDescuentos"), forma->dbgDescuentos, inicio(forma->dbgDescuentos),
         "{Down}1{Return}cd{Return}7{Return}", categorias.arg(", porcentaje_descuento", "importacion_descuentos"),
         "1|AB|0;1|CD|7"},
        {"excepciones", pagina("TabExcepciones"), forma->dbgExcepciones, inicio(forma->dbgExcepciones),
         "{Down}1{Return}cd{Return}", categorias.arg("", "importacion_excepciones"), "1|AB;1|CD"},
        {"rangos de promoción", pagina("TabPromociones"), forma->dbgPromociones, inicio(forma->dbgPromociones),
         "{Down}10{Return}20.5{Return}px{Return}",
         "select group_concat(concat_ws('|', precio_inferior, precio_superior, cod_promocion) order by "
         "precio_inferior separator ';') from importacion_rangos_promociones where cod_provedor = 'P1'",
         "1|0|X1;10|20.5|PX"},
        {"excepciones de promoción", pagina("TabPromociones"), forma->dbgPromocionesExcepciones,
         inicio(forma->dbgPromocionesExcepciones), "{Down}1{Return}cd{Return}",
         categorias.arg("", "importacion_excepciones_rangos_promociones"), "1|AB;1|CD"},
        // entering the process grid puts the focus on the file name; the
        // files are written with the supplier (F3)
        {"archivo de un proceso", forma->TabMayoristas, forma->dbgFarmacias,
         [this] { forma->dbgFarmacias->setCurrentCell(2, 1); }, "/datos/o.txt{Return}{F3}",
         "select nombre_archivo from importacion_farmacias where cod_provedor = 'P1' and proceso = 'OFERTAS'",
         "/datos/o.txt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        ASSERT_TRUE(c.pagina);
        forma->PageControl->setCurrentWidget(c.pagina);
        ASSERT_EQ(forma->Estado, "MODIFICA");
        c.rejilla->setFocus();
        // the process grid opens its file name's editor as it is entered
        ASSERT_TRUE(c.rejilla->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == c.rejilla);
        // After the focus and not before, since entering a grid can itself move the current cell.
        c.situa();
        test::TecleaEnFoco(c.teclas);
        EXPECT_EQ(test::Mensajes(script), QStringList());
        EXPECT_EQ(test::Valor(c.consulta).toString(), c.esperado);
    }
    EXPECT_EQ(forma->Estado, "");
    // The reset before each case does not touch promociones, so the case removes its own row.
    test::Exec("delete from promociones where cod_promocion = 'PX'");
}

// The grids write under N1 while the supplier is not saved yet, so cancelling has to take those
// rows back. That includes the range exceptions, which deleting a saved supplier leaves alone.
TEST_F(RejillasProveedor, ACancelledNewSupplierLeavesNoGridRows)
{
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "n1");
    Escribe("dbeNombre", "NUEVO");
    EXPECT_EQ(Renglon(forma->dbgPromocionesExcepciones, {{"id_categoria", "1"}, {"cod_categoria", "CD"}}),
              QStringList());
    EXPECT_EQ(Renglon(forma->dbgDescuentos, {{"id_categoria", "1"}, {"cod_categoria", "CD"}}), QStringList());
    EXPECT_EQ(test::CuentaFilas("importacion_excepciones_rangos_promociones", "cod_provedor = 'N1'"), 1);
    Tecla("F4");
    EXPECT_EQ(test::CuentaFilas("importacion_excepciones_rangos_promociones", "cod_provedor = 'N1'"), 0);
    EXPECT_EQ(test::CuentaFilas("importacion_descuentos", "cod_provedor = 'N1'"), 0);
    EXPECT_EQ(Lados("P1"), 6);
}

} // namespace

namespace {

// Without the pharmacy feature no settings page exists and no settings
// table is touched.
class ProveedoresSinFarmacia : public Proveedores {
protected:
    // The flag goes off only after the parent's SetUp, so forma still has its settings page but
    // the deletion in the case runs with the feature off.
    void SetUp() override
    {
        Proveedores::SetUp();
        gEsFarmacia = false;
    }
};

TEST_F(ProveedoresSinFarmacia, ADeletionTakesOnlyTheCosts)
{
    // the form of this suite was made with the feature on: make one without it
    TfrmCatProveedor sinFarmacia;
    EXPECT_EQ(sinFarmacia.TabMayoristas, nullptr);
    EXPECT_EQ(sinFarmacia.dbgDescuentos, nullptr);
    ASSERT_TRUE(forma->Datos()->Locate("cod_provedor", "P1"));
    Script script;
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(test::CuentaFilas("provedores_maestro", "cod_provedor = 'P1'"), 0);
    EXPECT_EQ(test::CuentaFilas("provedores_costos", "cod_provedor = 'P1'"), 0);
    // The six side rows less the costs: the five settings rows stay, as the deletion must not
    // reach those tables.
    EXPECT_EQ(Lados("P1"), 5);
}

} // namespace

namespace {

// The same supplier is chosen at both ends of the range, so the report must include the limits
// themselves and nothing outside them.
TEST_F(Proveedores, TheRangeOnOneSupplierListsExactlyThatSupplier)
{
    forma->LlenaFiltroReporte();
    // With "all" ticked the two ends would not narrow the list, so it is cleared before they are
    // chosen.
    forma->rango.todos->setChecked(false);
    for (QComboBox* c : {forma->rango.inicial, forma->rango.final}) {
        const int i = c->findData("P2");
        // findData gives -1 for a key that is not in the list, and setting that index would leave
        // the box with no choice.
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
    }
    Script script;
    // Queued before F9, because the preview is modal and would otherwise wait for an answer.
    script.Modal(0);   // the preview
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("PROVEEDOR P2"));
    EXPECT_FALSE(texto.contains("PROVEEDOR P1"));
    // The heading must name the range as well, so that the printed list says which suppliers it
    // covers.
    EXPECT_TRUE(texto.contains("Proveedor inicial: P2")) << texto.toStdString();
}

} // namespace
