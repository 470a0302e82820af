// Printer definitions, folio series and return reasons through the
// catalogue harness: their checks, the type stored as its letter, the folio
// series that are never added or deleted here, and a folio number set back.
#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatFolio.h"
#include "backoffice/catalogs/CvnCatImpresora.h"
#include "platform/data/Query.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Seeds a printer, a folio series and the rights of user 00, then drives three catalogue forms by
// key and reads the outcome back from the database. The seed is a template argument of each
// fixture, and the fixture itself only names the menu entry and the form to open. Tests create a
// Script before pressing keys, so that messages are captured and questions find an answer. Rows
// are deleted before they are inserted, so leftovers of an earlier run cannot make an insert fail.
void SiembraTienda()
{
    for (int f : {204, 205, 210, 211, 230, 231}) {
        const QString id = QString::number(f);
        ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f}, {"descripcion", "FUNCION " + id},
                                                      {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                                     {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    ASSERT_EQ(test::Exec("delete from folios where id_folio = 'ZZZ'"), "");
    // The stored number 120 is the one the folio test compares against, and id_caja 0 is the
    // second half of the key it locates.
    ASSERT_EQ(test::InsertaFila("folios", {{"id_folio", "ZZZ"}, {"id_caja", 0}, {"folio", 120},
                                           {"descripcion", "PRUEBA"}, {"folio_limite", 0}}),
              "");
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'EPSONT'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "EPSONT"}, {"nombre", "EPSON TICKET"},
                                               {"tipo_impresora", "M"}, {"vista_previa", "N"}}),
              "");
}

class Impresoras : public test::ArnesCatalogo<TfrmCatImpresora, SiembraTienda> {
protected:
    QString EntradaMenu() const override { return "mnuImpresoras"; }
    QString NombreForma() const override { return "frmCatImpresora"; }
};

class Folios : public test::ArnesCatalogo<TfrmCatFolio, SiembraTienda> {
protected:
    QString EntradaMenu() const override { return "mnuFolios"; }
    QString NombreForma() const override { return "frmCatFolio"; }
};

class Motivos : public test::ArnesCatalogo<TfrmCatMotivoDevolucion, SiembraTienda> {
protected:
    QString EntradaMenu() const override { return "mnuMotivosDevolucion"; }
    QString NombreForma() const override { return "frmCatMotivoDevolucion"; }
};

TEST_F(Impresoras, ClaveRepetidaYTipoPorSuLetra)
{
    Script script;
    Tecla("F5");
    // The code exists already while the description is new, so only the key can cause the refusal.
    Escribe("edtClave", "EPSONT");
    Escribe("edtDescripcion", "OTRA");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"La impresora: EPSONT, ya se encuentra registrada."});
    EXPECT_EQ(forma->Estado, "ALTA");
    Escribe("edtClave", "LSR");
    auto* tipo = Control<QComboBox>("cmbTipoImpresora");
    // The list shows the letter, two spaces and a name, but only the letter reaches the table. If
    // the text were missing, findText would give -1 and leave nothing selected.
    tipo->setCurrentIndex(tipo->findText("S  LASER SIN PCL"));
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select tipo_impresora from impresoras where id_impresora = 'LSR'").toString(), "S");
    // One row in all: the refused F3 before it left no audit row.
    EXPECT_EQ(test::AuditoriaCambios(205).size(), 1);
    // shown again by its letter
    ASSERT_TRUE(forma->Datos()->Locate("id_impresora", "EPSONT"));
    EXPECT_EQ(tipo->currentText(), "M  MATRICIAL");
    ASSERT_TRUE(forma->Datos()->Locate("id_impresora", "LSR"));
    EXPECT_EQ(tipo->currentText(), "S  LASER SIN PCL");
}

TEST_F(Folios, SinAltaNiBajaYFolioMenorPregunta)
{
    Script script;
    for (const char* n : {"Nuevo", "Borrar"}) {
        EXPECT_FALSE(forma->Accion(n)->isEnabled()) << n;
        // Qt ignores trigger() on a disabled action. The keys F5 and F6 are tried as well, and the
        // state must stay empty.
        forma->Accion(n)->trigger();
    }
    Tecla("F5");
    Tecla("F6");
    EXPECT_EQ(forma->Estado, "");
    // The values follow the order of the field names, text first and then the till number.
    ASSERT_TRUE(forma->Datos()->Locate("id_folio;id_caja", QVariantList{"ZZZ", 0}));
    Tecla("F7");
    Escribe("edtFolio", "100");
    // The answer is queued before F3, because the question comes up while that key is being
    // handled.
    script.No();
    Tecla("F3");
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].text,
              QStringLiteral("El folio 100 es menor al último utilizado (120); se repetirán folios. ¿Desea continuar?"));
    EXPECT_EQ(forma->Estado, "MODIFICA");
    Tecla("F3");   // the number is back at 120: nothing asked
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select folio from folios where id_folio = 'ZZZ'").toInt(), 120);
    // Yes sets it back on purpose
    Tecla("F7");
    Escribe("edtFolio", "90");
    script.Yes();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select folio from folios where id_folio = 'ZZZ'").toInt(), 90);
    // raising it asks nothing
    Tecla("F7");
    // The comparison is with the number stored now, not with the seeded one: 95 is below 120 but
    // above 90, so no question appears.
    Escribe("edtFolio", "95");
    Tecla("F3");
    EXPECT_EQ(test::Valor("select folio from folios where id_folio = 'ZZZ'").toInt(), 95);
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The two questions are those for 100 and 90; the saves with 120 and 95 added none.
    EXPECT_EQ(script.Records().size(), 2);
}

TEST_F(Motivos, RevisionesEnOrden)
{
    ASSERT_EQ(test::Exec("delete from motivos_devolucion where cod_motivo in ('Q', 'W')"), "");
    ASSERT_EQ(test::InsertaFila("motivos_devolucion", {{"cod_motivo", "Q"}, {"descripcion", "DEFECTO"}}), "");
    // The row was written straight to the table, so the form has to read it again.
    forma->sMnRefreshClick();
    // The two numbers after the edit mode are the expected changes in table rows and in audit
    // rows: 0, 0 for a refusal and 1, 1 for the saved W. Each refusal keeps the form in ALTA.
    RevisaProtocolo("motivos_devolucion", 231, {
        {"sin clave", {"F5", "F3"}, {}, "ALTA", test::kEditando, 0, 0,
         {QStringLiteral("Debe seleccionar la clave de la devolución.")}},
        {"sin descripcion", {"F5", "F3"}, [this] { Escribe("edtClave", "W"); }, "ALTA", test::kEditando, 0, 0,
         {QStringLiteral("Debe registrar la descripción de la devolución.")}},
        {"repetida", {"F5", "F3"}, [this] {
             Escribe("edtClave", "Q");
             Escribe("edtDescripcion", "OTRA");
         }, "ALTA", test::kEditando, 0, 0, {QStringLiteral("El Motivo de Devolución: Q, ya se encuentra registrado.")}},
        {"alta", {"F5", "F3"}, [this] {
             Escribe("edtClave", "W");
             Escribe("edtDescripcion", "TALLA");
         }, "", test::kNavegando, 1, 1},
    });
}

} // namespace
