// The pharmacy catalogues: doctors (a repeated licence, the change mark for
// the export, the listing range) and active substances (the description
// check).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatDoctores.h"
#include "backoffice/catalogs/CvnCatSustanciasActivas.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "FuncionesClientes.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Drives the doctor and active-substance forms by key presses and compares the messages, the form
// state and the stored rows. The seeding function below fills both tables and the function
// records, so both fixtures share it and every count in the tests starts from four doctors and one
// substance. F5 opens a new record, F7 an edit, F3 saves and F9 makes the report. Script collects
// the messages a test reads back, and it is cleared where an exact list is wanted.
void SiembraDoctores()
{
    prueba::SiembraFuncion(264, "Consulta Sustancias Activas", true);
    prueba::SiembraFuncion(265, "Modifica Sustancias Activas", true);
    prueba::SiembraFuncion(266, "Consulta datos doctores", true);
    prueba::SiembraFuncion(267, "Modifica datos doctores", true);
    ASSERT_EQ(test::Exec("delete from doctores"), "");
    for (const char* cedula : {"A10", "B20", "X1", "Z9"})
        ASSERT_EQ(test::InsertaFila("doctores", {{"cedula", cedula},
                                                 {"nombre", QString("DR ") + cedula},
                                                 {"modificado", "N"}}),
                  "");
    ASSERT_EQ(test::Exec("delete from sustancias_activas"), "");
    ASSERT_EQ(test::InsertaFila("sustancias_activas",
                                {{"codigo_sustancia", "PARA"}, {"nombre_sustancia", "PARACETAMOL"}}),
              "");
}

class Doctores : public test::ArnesCatalogo<TfrmCatDoctores, SiembraDoctores> {
protected:
    QString EntradaMenu() const override { return "mnuDoctores"; }
    QString NombreForma() const override { return "frmCatDoctores"; }
};

TEST_F(Doctores, AnExistingLicenceIsRefusedAndEmptiesLicenceAndName)
{
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "X1");
    Escribe("dbeNombre", "OTRO DOCTOR");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"La cedula : X1, ya se encuentra registrada."}));
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_EQ(forma->dbeClave->text(), "");
    EXPECT_EQ(forma->dbeNombre->text(), "");
    // Only the four seeded doctors remain, so the refused save inserted nothing.
    EXPECT_EQ(test::CuentaFilas("doctores"), 4);

    script.Clear();
    Escribe("dbeClave", "");
    Escribe("dbeNombre", "SIN CEDULA");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"Debe registrar la Cedula Profesional del Doctor."}));
    Escribe("dbeClave", "n55");
    Escribe("dbeNombre", "");
    Tecla("F3");
    // The list was not cleared after the missing licence, so it still holds that message and only
    // the last one counts here.
    EXPECT_EQ(test::Mensajes(script).last(), "Debe registrar el Nombre del Doctor.");
    Escribe("dbeNombre", "nuevo");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // The name is compared in C++, where case matters: "nuevo" as typed must have been stored as
    // "NUEVO".
    EXPECT_EQ(test::Valor("select nombre from doctores where cedula='N55'").toString(), "NUEVO");
}

TEST_F(Doctores, AChangedDoctorIsMarkedForExportAndKeepsItsLicence)
{
    Script script;
    ASSERT_TRUE(forma->Datos()->Locate("cedula", "B20"));
    Tecla("F7");
    EXPECT_FALSE(forma->dbeClave->isEnabled());
    Escribe("dbeCiudad", "PUEBLA");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    // Joins both columns into one value: "PUEBLA" followed by the mark "S" gives "PUEBLAS", so a
    // row left at "N" would fail.
    EXPECT_EQ(test::Valor("select concat(ciudad, modificado) from doctores where cedula='B20'").toString(),
              "PUEBLAS");
    EXPECT_EQ(test::Valor("select modificado from doctores where cedula='A10'").toString(), "N");
    const auto auditoria = test::AuditoriaCambios(267);
    // last() needs a non-empty list, so the test has to stop here when no audit row was written.
    ASSERT_FALSE(auditoria.isEmpty());
    // The blank after B20 ends the licence, so a longer one such as B201 would not match.
    EXPECT_TRUE(auditoria.last().datos.startsWith("Doctor: B20 ")) << auditoria.last().datos.toStdString();
}

TEST_F(Doctores, TheRangeOnOneDoctorListsExactlyThatDoctor)
{
    // The combos must be filled before findData can look up a licence in them.
    forma->LlenaRangoDoctores();
    forma->rango.todos->setChecked(false);
    for (QComboBox* c : {forma->rango.inicial, forma->rango.final}) {
        const int i = c->findData("X1");
        // findData gives -1 for a missing licence, and setting that index would clear the choice
        // instead of failing.
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
    }
    Script script;
    // The answer is queued before F9 because the preview is modal and the key press would not
    // return without one.
    script.Modal(0);   // the preview
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("DR X1"));
    // A10 and B20 sort below X1 and Z9 above it, so both ends of the range are tested.
    for (const char* otro : {"DR A10", "DR B20", "DR Z9"})
        EXPECT_FALSE(texto.contains(otro)) << otro;
    EXPECT_TRUE(texto.contains("Cedula inicial: X1"));
}

class SustanciasActivas : public test::ArnesCatalogo<TfrmCatSustanciasActivas, SiembraDoctores> {
protected:
    QString EntradaMenu() const override { return "mnuSustanciasActivas"; }
    QString NombreForma() const override { return "frmCatSustanciasActivas"; }
};

TEST_F(SustanciasActivas, ChecksCodeDescriptionAndRepeatedCode)
{
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "IBU");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"Debe registrar la descripción."}));
    EXPECT_EQ(test::CuentaFilas("sustancias_activas"), 1);
    Escribe("dbeClave", "para");
    Escribe("dbeDescripcion", "otra");
    Tecla("F3");
    // Typed as "para" but reported as PARA, the seeded code, so the upper-casing happens before
    // the repeated code is looked for.
    EXPECT_EQ(test::Mensajes(script).last(), "El código: PARA, ya se encuentra registrado.");
    EXPECT_EQ(forma->dbeDescripcion->text(), "");
    // The refusal emptied the description, so both boxes are typed again before the save that must
    // succeed.
    Escribe("dbeClave", "ibu");
    Escribe("dbeDescripcion", "ibuprofeno");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select nombre_sustancia from sustancias_activas where codigo_sustancia='IBU'")
                  .toString(),
              "IBUPROFENO");
}

} // namespace
