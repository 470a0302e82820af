// The wallet cards catalogue: the holder checked in its branch, the branch
// defaulted, the change log written with the save only, and the report
// range of cards compared as texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "FuncionesClientes.h"
#include "backoffice/catalogs/CvnCatClientesMonedero.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Seeds branches, two customers and six cards, then checks how the wallet form fills in a card's
// holder, saves it and logs it. Leaving the customer box looks the customer up within the typed
// branch and copies name and e-mail, so the branch has to be entered first. A save or deletion
// writes an audit row under function 553 and a row in concentrador_modificados, while refusals
// write neither the card nor that log row. The fixture switches on the settings that the log
// depends on and puts them back afterwards.
void SiembraMonederos()
{
    prueba::SiembraFuncion(552, "Consulta monederos", true);
    prueba::SiembraFuncion(553, "Modifica monederos", true);
    for (const char* s : {"000", "001", "002"})
        if (test::CuentaFilas("sucursales", QString("id_sucursal = '%1'").arg(s)) == 0) {
            ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s},
                                                       {"servidor", "srv"}, {"base_datos", "bd"}}),
                      "");
        }
    ASSERT_EQ(test::Exec("delete from clientes where numero_cliente in (41, 42)"), "");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 41}, {"sucursal", "001"}, {"nombre", "Ana Ruiz"},
                                             {"email", "ana@correo.mx"}, {"status", "A"}}),
              "");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 42}, {"sucursal", "002"}, {"nombre", "LUIS PAZ"},
                                             {"email", "luis@correo.mx"}, {"status", "A"}}),
              "");
    ASSERT_EQ(test::Exec("delete from clientes_monedero"), "");
    for (const char* t : {"AB09", "AB10", "AB12", "AB20", "AB3", "ZZ1"})
        ASSERT_EQ(test::InsertaFila("clientes_monedero", {{"id_tarjeta", t}, {"num_cliente", 41}, {"sucursal", "001"},
                                                          {"nombre", QString("TITULAR ") + t}}),
                  "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
    if (test::CuentaFilas("generales") == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}, {"numero_sucursal", "001"}}), "");
    }
}

class Monederos : public test::ArnesCatalogo<TfrmCatClientesMonedero, SiembraMonederos> {
protected:
    void SetUp() override
    {
        // a branch with the head-office exchange on
        matriz_ = test::Valor("select sucursal_matriz from generales").toString();
        ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '000'"), "");
        // Set before the base set-up, which opens the form, so that the form already finds wallets
        // in use. The link to the head office is turned on only after it.
        gUsaMonedero = true;
        ArnesCatalogo::SetUp();
        gEnlaceConcentrador = 1;
    }
    void TearDown() override
    {
        // The base is taken down first, while the settings are still those the form ran with. Then
        // the flags go back to zero and the head-office branch to the value read in SetUp.
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
        gUsaMonedero = false;
        test::Exec("update generales set sucursal_matriz = " + data::Quote(matriz_));
    }
    QString EntradaMenu() const override { return "mnuMonedero"; }
    QString NombreForma() const override { return "frmCatClientesMonedero"; }

    // Counts the log rows of one card and one action; the tests use "A" for an added card and "B"
    // for a deleted one.
    int Cambios(const QString& tarjeta, const QString& accion)
    {
        return test::CuentaFilas("concentrador_modificados", "id_tabla = 'mone' and codigo1 = " +
                                                                 data::Quote(tarjeta) + " and accion_cm = " +
                                                                 data::Quote(accion));
    }
    // Fills in a new card up to, but not including, F3. The branch comes before the customer
    // because the look-up needs both. If the customer is not found the name stays empty and
    // "TECLEADO" is typed, as with customer 41 and an empty branch.
    void Nueva(const QString& tarjeta, const QString& cliente, const QString& sucursal)
    {
        Tecla("F5");
        Escribe("dbeTarjeta", tarjeta);
        Escribe("dbeSucursal", sucursal);
        Escribe("dbeCliente", cliente);
        forma->dbeEmail->setFocus();   // leaving the customer box
        if (forma->dbeNombre->text().isEmpty())
            Escribe("dbeNombre", "TECLEADO");
    }
    // Carries the original head-office branch from SetUp to TearDown.
    QString matriz_;
};

TEST_F(Monederos, ANewCardTakesItsHolderFromTheCustomerAndIsLogged)
{
    Script script;
    Tecla("F5");
    // The branch is already filled in when the capture starts, which is why the customer can be
    // looked up without typing one.
    EXPECT_EQ(forma->dbeSucursal->text(), "001");
    Escribe("dbeTarjeta", "mx1");
    Escribe("dbeCliente", "41");
    // leaving the customer box copies the customer's name and e-mail
    forma->dbeEmail->setFocus();
    // The customer is seeded as "Ana Ruiz": the name is turned into capitals on its way to the
    // card, while the e-mail keeps its case.
    EXPECT_EQ(forma->dbeNombre->text(), "ANA RUIZ");
    EXPECT_EQ(forma->dbeEmail->text(), "ana@correo.mx");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select nombre from clientes_monedero where id_tarjeta = 'MX1'").toString(), "ANA RUIZ");
    // The card was typed as "mx1", but table, log and audit all have it as "MX1".
    EXPECT_EQ(Cambios("MX1", "A"), 1);
    const auto auditoria = test::AuditoriaCambios(553);
    ASSERT_FALSE(auditoria.isEmpty());
    EXPECT_EQ(auditoria.last().operacion, "A");
    EXPECT_EQ(auditoria.last().datos, "Id.Monedero: MX1");
}

// A customer that is no number is refused alike however its box is left
// and by F3 when it was not left (Enter used to look up customer 0 of the
// branch instead), and stays in the box, selected, to be mended.
TEST_F(Monederos, UnClienteQueNoEsNumeroSeRehusaIgualComoSeaQueSeDeje)
{
    // One capture serves all three ways out, since each refusal leaves it in ALTA with the focus
    // still in the customer box.
    Tecla("F5");
    Escribe("dbeTarjeta", "mx9");
    for (const char* salida : {"Tab", "Return", "F3"}) {
        SCOPED_TRACE(salida);
        Script script;
        Escribe("dbeCliente", "ZZ99");
        Tecla(salida);
        EXPECT_EQ(test::Mensajes(script), QStringList{"Valor numerico invalido en Código Cliente"});
        EXPECT_EQ(forma->Estado, "ALTA");
        // Keeping the focus and the selection lets the next typing replace the wrong value.
        EXPECT_EQ(QApplication::focusWidget(), forma->dbeCliente);
        EXPECT_EQ(forma->dbeCliente->selectedText(), "ZZ99");
    }
    forma->sMnCancelarClick();
    // None of the three refusals may have left a card behind.
    EXPECT_EQ(test::CuentaFilas("clientes_monedero", "id_tarjeta = 'MX9'"), 0);
}

// The holder's name and e-mail come from the customer whole: an e-mail past
// the old 40 is kept as the customer has it; a name of the column's whole
// width stays as wide in capitals ("ß" keeps its one letter).
TEST_F(Monederos, TheHolderIsTakenWholeOrTheSaveSaysWhy)
{
    const QString correo = "ana.maria.ruiz.de.la.fuente@sucursal-centro.example.com";
    ASSERT_GT(correo.size(), 40);
    // Nine characters and 51 more make exactly 60. Turning "ß" into "SS" would give 61 and no
    // longer fit, so the capitals must keep the letter.
    const QString nombre = QString::fromUtf8("Ana Weiß ") + QString(51, QLatin1Char('R'));
    ASSERT_EQ(nombre.size(), 60);
    const struct {
        const char* caso;
        QString nombre;
        QStringList mensajes;
        QString guardado;   // nombre/email; empty: nothing written
    } casos[] = {
        {"correo largo", "Ana Ruiz", {}, "ANA RUIZ/" + correo},
        {"nombre de 60 en mayusculas", nombre, {},
         QString::fromUtf8("ANA WEIß ") + QString(51, QLatin1Char('R')) + "/" + correo},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The customer is rewritten for each case before the look-up, because the form takes the
        // name and e-mail from this row.
        ASSERT_EQ(test::Exec("update clientes set nombre=" + data::Quote(c.nombre) + ", email=" + data::Quote(correo) +
                             " where numero_cliente=41"),
                  "");
        // A new card for each case, LG1 and then LG2, so that none collides with the one saved
        // before.
        const QString tarjeta = "LG" + QString::number(++n);
        Script script;
        Nueva(tarjeta, "41", "001");
        EXPECT_EQ(forma->dbeEmail->text(), correo);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), c.mensajes);
        // Both columns are read as one text, so a cut in either of them shows up in a single
        // comparison.
        EXPECT_EQ(test::Valor("select concat(nombre,'/',email) from clientes_monedero where id_tarjeta = " +
                              data::Quote(tarjeta))
                      .toString(),
                  c.guardado);
        if (!c.mensajes.isEmpty())
            forma->sMnCancelarClick();
    }
    // Puts customer 41 back to the name and e-mail of the seed, which other tests compare with.
    ASSERT_EQ(test::Exec("update clientes set nombre='Ana Ruiz', email='ana@correo.mx' where numero_cliente=41"), "");
}

TEST_F(Monederos, HolderAndBranchChecks)
{
    struct Caso {
        const char* nombre;
        QString cliente, sucursal;
        QStringList mensajes;
        QString estado;
        QString sucursalGuardada;   // empty: nothing written
    };
    // Customer 42 belongs to branch 002, so the same number is refused with 001 and accepted with
    // 002. An empty branch is saved as 001. The form state tells the outcomes apart: ALTA after a
    // refusal, empty after a save.
    const std::vector<Caso> casos{
        {"cliente 0", "0", "001", {"Codigo de cliente: 0  Sucursal: 001 no existente"}, "ALTA", ""},
        {"cliente de otra sucursal", "42", "001", {"Codigo de cliente: 42  Sucursal: 001 no existente"}, "ALTA", ""},
        // the customer is not found in an empty branch: the name is typed
        {"sucursal vacía es la propia", "41", "", {}, "", "001"},
        {"cliente de la sucursal 002", "42", "002", {}, "", "002"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString tarjeta = "CH" + QString::number(++n);
        const int cambios = test::CuentaFilas("concentrador_modificados");
        Script script;
        Nueva(tarjeta, c.cliente, c.sucursal);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), c.mensajes);
        EXPECT_EQ(forma->Estado, c.estado);
        EXPECT_EQ(test::Valor("select sucursal from clientes_monedero where id_tarjeta = " + data::Quote(tarjeta))
                      .toString(),
                  c.sucursalGuardada);
        // Exactly one log row for a saved card and none for a refused one, measured against the
        // count taken before the capture.
        EXPECT_EQ(test::CuentaFilas("concentrador_modificados") - cambios, c.sucursalGuardada.isEmpty() ? 0 : 1);
        if (!c.mensajes.isEmpty()) {
            // the customer is emptied for typing again
            EXPECT_EQ(forma->dbeCliente->text(), "");
            // A refused capture is still open, and the next case begins with F5.
            forma->sMnCancelarClick();
        }
    }
}

TEST_F(Monederos, DeleteDuplicateAndBrowsingAccept)
{
    // a duplicate card: the database's refusal, no change-log row
    {
        Script script;
        // AB10 is one of the seeded cards, with a valid customer and branch, so nothing but the
        // key can be refused.
        Nueva("AB10", "41", "001");
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList({"Llave duplicada"}));
        EXPECT_EQ(forma->Estado, "ALTA");
        // The log row goes with the save: when the card is refused, no addition may be left for
        // the head office.
        EXPECT_EQ(Cambios("AB10", "A"), 0);
        forma->sMnCancelarClick();
    }
    // accepting while browsing writes nothing
    {
        const int cambios = test::CuentaFilas("concentrador_modificados");
        const int filas = test::CuentaFilas("clientes_monedero");
        Script script;
        // Called directly with no operation started. Neither the cards nor the log may change.
        forma->sMnAceptarClick();
        EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), cambios);
        EXPECT_EQ(test::CuentaFilas("clientes_monedero"), filas);
    }
    // a deletion: the card gone, logged with its own number
    ASSERT_TRUE(forma->Datos()->Locate("id_tarjeta", "ZZ1"));
    {
        Script script;
        Tecla("F6");
        // F6 only starts the deletion; F3 carries it out.
        Tecla("F3");
    }
    EXPECT_EQ(test::CuentaFilas("clientes_monedero", "id_tarjeta = 'ZZ1'"), 0);
    EXPECT_EQ(Cambios("ZZ1", "B"), 1);
    bool auditada = false;
    // Looks through all the rows instead of trusting their order, and needs both the operation and
    // the card to match.
    for (const test::FilaAuditoria& a : test::AuditoriaCambios(553))
        auditada = auditada || (a.operacion == "B" && a.datos == "Id.Monedero: ZZ1");
    EXPECT_TRUE(auditada);
}

TEST_F(Monederos, ReportRangeComparesCardsAsTexts)
{
    // The range lists have to be filled before findData can find a card in them.
    forma->LlenaRangoTarjetas();
    forma->rango.todos->setChecked(false);
    auto elige = [](QComboBox* c, const QString& tarjeta) {
        const int i = c->findData(tarjeta);
        // The assertion leaves only the lambda, but it does so before an index of -1 could clear
        // the selection.
        ASSERT_GE(i, 0) << tarjeta.toStdString();
        c->setCurrentIndex(i);
    };
    elige(forma->rango.inicial, "AB10");
    elige(forma->rango.final, "AB20");
    Script script;
    script.Modal(0);   // the preview
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    // Both ends of the range are printed. As text, AB09 comes before AB10 because "0" is less than
    // "1", and AB3 comes after AB20 because "3" is greater than "2", so both fall outside.
    for (const char* t : {"TITULAR AB10", "TITULAR AB12", "TITULAR AB20"})
        EXPECT_TRUE(texto.contains(t)) << t;
    for (const char* t : {"TITULAR AB09", "TITULAR AB3"})
        EXPECT_FALSE(texto.contains(t)) << t;
    EXPECT_TRUE(texto.contains("Cliente inicial: AB10"));
}

} // namespace
