// The catalogue base's save checks (required fields, a form's own rule and
// repeated keys, in the order the form's table gives) through two forms:
// doctors (two required fields, a key that empties key and name) and tills
// (a printer rule between the required fields and two repeated keys, the
// number emptied as a number). Each case adds a record, types, accepts and
// reads the one message, the focus, the boxes and the rows.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "backoffice/catalogs/CvnCatCaja.h"
#include "backoffice/catalogs/CvnCatDoctores.h"
#include "FuncionesClientes.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// One row of a check table. An empty mensaje selects the saved path in Corre, where foco and
// quedan are not read; otherwise the record must be refused with exactly that message.
struct CasoRevision {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> teclea;   // box, text
    QString mensaje;                                           // empty: saved
    const char* foco = "";
    std::vector<std::pair<const char*, const char*>> quedan = {};   // box, text after
    // Runs after the boxes are typed and before F3, for input that is not plain typing into a box,
    // such as the editable combo in the tills test.
    std::function<void()> antes = {};                          // before accepting
};

// The seeding functions are template arguments handed on to the harness. As the base depends on
// the template parameters, inherited members need this-> here, and Control needs the template
// keyword as well.
template <class Forma, test::Siembra... Siembras>
class Revision : public test::ArnesCatalogo<Forma, Siembras...> {
protected:
    // Runs the rows in order on one open form and one database. A saved row stays for the rows
    // after it, while a refused one is cancelled at the end so that the next F5 starts from a form
    // at rest.
    void Corre(const QString& tabla, const std::vector<CasoRevision>& casos)
    {
        for (const CasoRevision& c : casos) {
            SCOPED_TRACE(c.nombre);
            // Counted for each row, because an earlier saved row changes the total; the checks
            // below compare against this number.
            const int filas = test::CuentaFilas(tabla);
            {
                // The inner block ends this script before the cancel step creates its own, so
                // messages of the two steps do not mix.
                Script script;
                this->Tecla("F5");
                for (const auto& [caja, texto] : c.teclea)
                    this->Escribe(caja, QString::fromUtf8(texto));
                if (c.antes)
                    c.antes();
                this->Tecla("F3");
                // The whole list is compared, so a second message after the first also fails. This
                // proves that the checks stop at the first broken rule.
                EXPECT_EQ(test::Mensajes(script), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
            }
            if (c.mensaje.isEmpty()) {
                EXPECT_EQ(this->forma->Estado, "");
                EXPECT_EQ(test::CuentaFilas(tabla) - filas, 1);
                // A saved record leaves nothing to cancel, so the focus, text and cancel steps
                // below are skipped.
                continue;
            }
            EXPECT_EQ(this->forma->Estado, "ALTA");
            QWidget* foco = QApplication::focusWidget();
            // With no focused widget the name reads as empty, which gives a plain mismatch with
            // the expected box instead of a null dereference.
            EXPECT_EQ(foco ? foco->objectName() : QString(), c.foco);
            for (const auto& [caja, texto] : c.quedan)
                EXPECT_EQ(this->template Control<QLineEdit>(caja)->text(), QString::fromUtf8(texto)) << caja;
            EXPECT_EQ(test::CuentaFilas(tabla), filas);
            Script script;
            this->forma->sMnCancelarClick();
        }
    }
};

void SiembraDoctores()
{
    prueba::SiembraFuncion(266, "Consulta datos doctores", true);
    prueba::SiembraFuncion(267, "Modifica datos doctores", true);
    ASSERT_EQ(test::Exec("delete from doctores"), "");
    // The only doctor in the table after the delete, with its key in capitals; the
    // repeated-licence row types it in lower case to collide with it.
    ASSERT_EQ(test::InsertaFila("doctores", {{"cedula", "X1"}, {"nombre", "DR X1"}, {"modificado", "N"}}), "");
}

class RevisionDoctores : public Revision<TfrmCatDoctores, SiembraDoctores> {
protected:
    QString EntradaMenu() const override { return "mnuDoctores"; }
    QString NombreForma() const override { return "frmCatDoctores"; }
};

TEST_F(RevisionDoctores, RequiredFieldsThenRepeatedLicence)
{
    // With nothing typed both required fields fail, and the licence is named first. A licence of
    // blanks counts as empty but leaves the name in place, whereas a repeated one empties both
    // boxes. "x1" collides with "X1" because the key is compared in capitals.
    Corre("doctores", {
        {"nada tecleado: la primera del orden", {}, "Debe registrar la Cedula Profesional del Doctor.", "dbeClave"},
        {"cédula en blanco", {{"dbeClave", "   "}, {"dbeNombre", "SIN CEDULA"}},
         "Debe registrar la Cedula Profesional del Doctor.", "dbeClave", {{"dbeNombre", "SIN CEDULA"}}},
        {"sin nombre", {{"dbeClave", "N1"}}, "Debe registrar el Nombre del Doctor.", "dbeNombre",
         {{"dbeClave", "N1"}}},
        {"cédula repetida", {{"dbeClave", "x1"}, {"dbeNombre", "OTRO"}},
         "La cedula : X1, ya se encuentra registrada.", "dbeClave", {{"dbeClave", ""}, {"dbeNombre", ""}}},
        {"completo", {{"dbeClave", "n2"}, {"dbeNombre", "nuevo"}}, ""},
    });
    EXPECT_EQ(test::Valor("select nombre from doctores where cedula='N2'").toString(), "NUEVO");
}

void SiembraCajas()
{
    prueba::SiembraFuncion(206, "CAJAS 206", true);
    prueba::SiembraFuncion(207, "CAJAS 207", true);
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'EPSONT'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "EPSONT"}, {"nombre", "EPSON TICKET"},
                                               {"tipo_impresora", "M"}}),
              "");
    // Till 5 is the one to collide with. Till 8 is cleared so that its number is free for the rows
    // that must get past the number check.
    ASSERT_EQ(test::Exec("delete from cajas where numero in (5, 8)"), "");
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 5}, {"nombre", "CAJA CINCO"}}), "");
}

class RevisionCajas : public Revision<TfrmCatCaja, SiembraCajas> {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that the fixed printer list is already in place for
        // whatever that step builds, and the test does not depend on the machine's printers.
        TfrmCatCaja::ImpresorasSistema = [] { return QStringList{"COLA_TICKETS"}; };
        Revision::SetUp();
    }
    QString EntradaMenu() const override { return "mnuCajas"; }
    QString NombreForma() const override { return "frmCatCaja"; }
};

TEST_F(RevisionCajas, RequiredFieldsTheFormsRuleThenBothRepeatedKeys)
{
    // a ticket printer named without its kind: the form's rule, between the
    // required fields and the repeated keys
    const auto impresoraSinTipo = [this] {
        // Sets the text without choosing an item and leaves the kind combo alone, which is the
        // half-filled state the form's rule refuses.
        Control<QComboBox>("cmbImpresora_ticket")->setEditText("COLA_TICKETS");
    };
    // The third row repeats both number and name, yet only the printer rule is reported. Without
    // the printer the same keys give the number message and empty just the number. With free
    // number 8 the name is reported and just the name emptied. None of the refused rows saved till
    // 8, so the last one can.
    Corre("cajas", {
        {"sin número", {{"edtNombre", "CAJA OCHO"}}, "Debe seleccionar la Clave.", "edtNumero"},
        {"sin nombre", {{"edtNumero", "8"}}, "Debe registrar el Nombre de la caja.", "edtNombre"},
        {"la regla antes que la llave repetida", {{"edtNumero", "5"}, {"edtNombre", "CAJA CINCO"}},
         "Debe seleccionar el tipo de impresora, para la impresora de tickets.", "cmbTipoImpresora_ticket",
         {{"edtNumero", "5"}, {"edtNombre", "CAJA CINCO"}}, impresoraSinTipo},
        {"número repetido", {{"edtNumero", "5"}, {"edtNombre", "caja cinco"}},
         "La caja: 5, ya se encuentra registrada.", "edtNumero", {{"edtNumero", ""}, {"edtNombre", "CAJA CINCO"}}},
        {"nombre repetido", {{"edtNumero", "8"}, {"edtNombre", "caja cinco"}},
         "El nombre de la caja: CAJA CINCO, ya se encuentra registrado.", "edtNombre",
         {{"edtNumero", "8"}, {"edtNombre", ""}}},
        {"completa", {{"edtNumero", "8"}, {"edtNombre", "caja ocho"}}, ""},
    });
    // The name was typed in lower case, so this also shows that capitals reach the database and
    // not only the box.
    EXPECT_EQ(test::Valor("select nombre from cajas where numero = 8").toString(), "CAJA OCHO");
}

} // namespace
