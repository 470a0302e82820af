// Prescriptions of controlled lines at the till: the boxes a treatment
// needs, the required quantity, the doctor looked up and remembered for the
// next line, and the doctor dialog.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DocumentosCliente.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "pos/customers/CvnPideDatosDoctores.h"
#include "pos/customers/CvnPideDatosReceta.h"

namespace {

using ui::testing::Script;

// Checks the prescription dialog, the doctor dialog and the functions that work out and limit the
// number of boxes. The functions are called directly with tables of cases; the dialogs are run
// through PideDatosReceta and PideAltasDoctores, with a Script queued beforehand to act on each
// window. The Recetas fixture leaves one doctor, C77, in the table, Controlado adds the sale line
// the prompt works on, and Linea reads back what was accepted. The last licence and date are kept
// in globals from one line to the next, so SetUp has to empty them.
QStringList Mensajes(const Script& script)
{
    QStringList r;
    // Only plain messages are collected here. Notices shown as a window of class TFrmAviso are
    // recorded as Modal and are read apart.
    for (const auto& m : script.Records(ui::testing::Kind::Message))
        r << m.text;
    return r;
}

TEST(SugerenciaReceta, BoxesUnitsAndDoseChecks)
{
    struct Caso {
        const char* descripcion;
        const char *tomar, *cada, *durante;
        int unidades, sugeridas;
        const char* mensaje;
        // Tells a text such as "ZZ" from a missing or out-of-range number: "", "0" and "25" give
        // the same kind of message with this left false.
        bool sinNumero;   // a text that is no number
    };
    // Doses a day are 24 divided by the hours, without decimals; dose by doses by days is then
    // rounded up to whole boxes. One every 8 hours for 10 days is 1 x 3 x 10 = 30, one box of 30;
    // 11 days make 33, two boxes. For GOTAS, 0.5 x 2 x 31 = 31, also two. "C/1000" is read as 100,
    // so 2 x 1 x 100 = 200 gives two.
    const Caso casos[] = {
        {"PARACETAMOL C/30 TABS", "1", "8", "10", 30, 1, "", false},
        {"PARACETAMOL C/30 TABS", "1", "8", "11", 30, 2, "", false},
        {"AMOXICILINA C/ 12", "1", "7", "4", 12, 1, "", false},       // 3 doses a day, not 3.43
        {"AMOXICILINA C/12", "1", "7", "5", 12, 2, "", false},        // 15 units
        {"JARABE C/1000", "2", "24", "100", 100, 2, "", false},       // three characters only
        {"GOTAS C/30", "0.5", "12", "31", 30, 2, "", false},
        {"SIN CAJA", "1", "8", "10", 0, 0, "", false},
        {"C/XY TABS", "1", "8", "10", 0, 0, "", false},
        {"C/30", "", "8", "10", 30, 0, "Cantidad a tomar incorrecta", false},   // a dose missing
        {"C/30", "ZZ", "8", "10", 30, 0, "Cantidad a tomar incorrecta", true},
        {"C/30", "0", "8", "10", 30, 0, "Cantidad a tomar incorrecta", false},
        {"C/30", "1", "25", "10", 30, 0, "Cantidad de horas incorrecta", false},
        {"C/30", "1", "x", "10", 30, 0, "Cantidad de horas incorrecta", true},
        {"C/30", "1", "8", "0", 30, 0, "Cantidad de dias incorrecto", false},
        {"C/30", "1", "8", "", 30, 0, "Cantidad de dias incorrecto", false},
        {"C/30", "1", "8", "Z9", 30, 0, "Cantidad de dias incorrecto", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.descripcion) + " " + c.tomar + "/" + c.cada + "/" + c.durante);
        // The box size read from the description feeds the suggestion. Without "C/" and a number
        // it is 0, and then nothing is suggested and no message is given.
        const int unidades = UnidadesPorCajaReceta(c.descripcion);
        EXPECT_EQ(unidades, c.unidades);
        const TSugerenciaReceta r = SugiereCajasReceta(c.tomar, c.cada, c.durante, unidades);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.sinNumero, c.sinNumero);
        EXPECT_EQ(r.sugeridas, c.sugeridas);
    }
}

TEST(SugerenciaReceta, RequiredQuantity)
{
    struct Caso { const char* requeridas; int unidades, sugeridas; const char* mensaje; };
    // The suggestion is an upper limit only when the box size is known: 1 against a suggestion of
    // 0 is refused with size 30, while 7 passes with size 0. Being a whole number above zero is
    // asked in both cases, and that message is given for -2 even where 5 are suggested.
    const Caso casos[] = {
        {"2", 30, 2, ""},
        {"3", 30, 2, "Cantidad Requerida mayor que Cantidad Sugerida"},
        {"1", 30, 0, "Cantidad Requerida mayor que Cantidad Sugerida"},
        {"7", 0, 0, ""},                                     // no box size: any whole number
        {"-2", 0, 0, "Cantidad deseada incorrecta"},         // never a negative line
        {"-2", 30, 5, "Cantidad deseada incorrecta"},
        {"0", 0, 0, "Cantidad deseada incorrecta"},
        {"1.5", 0, 0, "Cantidad deseada incorrecta"},
        {"", 0, 0, "Cantidad deseada incorrecta"},
    };
    for (const Caso& c : casos) {
        int cantidad = 0;
        // The returned text is the verdict: an empty one accepts the quantity.
        EXPECT_EQ(RevisaCantidadRequerida(c.requeridas, c.unidades, c.sugeridas, cantidad), c.mensaje)
            << c.requeridas;
    }
}

class Recetas : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here; without dm the statements below could not run.
        if (HasFatalFailure() || !dm)
            return;
        gEsFarmacia = true;
        gCodigoPerfilCliente = "027";
        // These globals outlive a test. Left as they were, the doctor of an earlier test would be
        // proposed in the next one.
        gUltimaCedulaReceta.clear();
        gUltimaFechaReceta = QDate();
        Ejecuta("delete from doctores");
        // Stored with modificado "N", so that the "S" expected after a change can come only from
        // the save.
        ASSERT_EQ(test::InsertaFila("doctores", {{"cedula", "C77"}, {"nombre", "DRA LUNA"},
                                                 {"ciudad", "PUEBLA"}, {"cod_postal", "72000"},
                                                 {"modificado", "N"}}),
                  "");
        Encabezado({{"Cajero", "03"}});
    }
    void TearDown() override
    {
        // The globals set in SetUp are put back, so that tests of other fixtures in the same
        // program don't run as a pharmacy.
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        DocumentosCliente::TearDown();
    }
    // The dose is fixed at 1 every 8 hours for 10 days, 30 units in all. The description decides
    // the rest: "C/30" gives a suggestion of one box, and a text without "C/" gives no box size
    // and no suggestion.
    void Controlado(const QString& descripcion, double cantidad)
    {
        Renglon("1007", cantidad, 10,
                {{"CodCate4", "AC"}, {"DescripcionLarga", descripcion},
                 {"CantidadTomarReceta", 1}, {"CantidadFrecuenciaReceta", 8},
                 {"CantidadDuracionReceta", 10}});
    }
    static void Teclea(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus();
        caja->selectAll();
        // Deleting is a step of its own because an empty texto sends no keys, and the selected old
        // text would then stay in the box.
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
    }
    data::DataSet& Linea() { return *venta->DataGridVenta; }
};

TEST_F(Recetas, AcceptedLineHoldsDoctorDateAndQuantityAndTheNextProposesTheDoctor)
{
    // The line starts with 5 so that the suggested quantity can be told from the one sold.
    Controlado("PARACETAMOL C/30", 5);
    QString propuesta;
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmPideDatosReceta&>(d);
            EXPECT_EQ(f.edtSugeridas->text(), "1");
            EXPECT_EQ(f.edtRequeridas->text(), "1");   // the suggestion replaces the 5
            // Typed in lower case; the line below must hold the licence in capitals, as doctores
            // has it.
            Teclea(f.edtCedula, "c77");
            f.dtpFecha->setDate(QDate(2024, 3, 1));
            // One every 8 hours for 11 days is 33 units, which no longer fit in one box of 30, so
            // the suggestion goes from 1 to 2.
            Teclea(f.edtDurante, "11");
            f.edtRequeridas->setFocus();               // leaving "Durante" recomputes
            EXPECT_EQ(f.edtSugeridas->text(), "2");
            QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideDatosReceta(true));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Linea().FieldByName("CedulaDoctorReceta").AsString(), "C77");
    EXPECT_EQ(Linea().FieldByName("FechaReceta").AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(Linea().FieldByName("Cantidad").AsFloat(), 2);
    // The previous quantity is set along with the quantity, so both must hold the accepted 2 and
    // not the 5 of the start.
    EXPECT_EQ(Linea().FieldByName("CantidadPrevia").AsFloat(), 2);
    EXPECT_EQ(Linea().FieldByName("CantidadDuracionReceta").AsInteger(), 11);

    // the next controlled line proposes the same doctor and date
    Controlado("CLONAZEPAM", 3);
    Script script;
    script.Modal([&propuesta](QDialog& d) {
        auto& f = static_cast<TFrmPideDatosReceta&>(d);
        // Taken before anything is typed or pressed, so it holds what the dialog proposed by
        // itself.
        propuesta = f.edtCedula->text() + " " + f.dtpFecha->date().toString("yyyy-MM-dd");
        EXPECT_FALSE(f.edtTomar->isEnabled());         // no box size: no dose
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideDatosReceta(true));
    EXPECT_EQ(propuesta, "C77 2024-03-01");
    EXPECT_EQ(Linea().FieldByName("Cantidad").AsFloat(), 3);

    // the next sale is another customer's: its prompt proposes no doctor and today
    venta->LimpiaOperacion();
    gCalculaTotales = false;
    Encabezado({{"Cajero", "03"}});
    Controlado("CLONAZEPAM", 1);
    Script siguiente;
    siguiente.Modal([&propuesta](QDialog& d) {
        auto& f = static_cast<TFrmPideDatosReceta&>(d);
        propuesta = f.edtCedula->text() + " " + f.dtpFecha->date().toString("yyyy-MM-dd");
        // Nothing is proposed now, and an empty licence is refused, so the doctor has to be typed.
        Teclea(f.edtCedula, "C77");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideDatosReceta(true));
    // The leading blank is the separator after an empty licence box.
    EXPECT_EQ(propuesta, " " + HoyReloj().toString("yyyy-MM-dd"));
    EXPECT_EQ(Linea().FieldByName("FechaReceta").AsDate(), HoyReloj());
}

TEST_F(Recetas, UnknownDoctorAndWrongQuantityKeepTheDialog)
{
    // Makes the dialog propose a licence that isn't in doctores, without a line accepted before.
    gUltimaCedulaReceta = "X1";
    Controlado("CLONAZEPAM", 1);
    QStringList vistos;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPideDatosReceta&>(d);
        EXPECT_EQ(f.edtCedula->text(), "X1");          // the unknown licence is kept to be mended
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        // An empty licence is refused with a message that names no number, unlike the unknown X1.
        Teclea(f.edtCedula, "");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        // With a good licence in place, the negative quantity is the only thing left to refuse.
        Teclea(f.edtCedula, "C77");
        Teclea(f.edtRequeridas, "-2");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.edtRequeridas->text(), "-2");     // kept, selected, to be mended
        return 0;   // Esc
    });
    script.Modal(0);   // the authorisation asked instead
    // left without accepting: the cashier lacks function 54
    EXPECT_FALSE(PideDatosReceta(true));
    // The order counts: each text belongs to one step above, and X1 is reported twice before the
    // box is emptied.
    EXPECT_EQ(Mensajes(script),
              QStringList({"Doctor con cedula X1 no existente", "Doctor con cedula X1 no existente",
                           "Doctor no existente", "Cantidad deseada incorrecta"}));
    // The refusals and the exit have left the line as it was, with its quantity and no doctor.
    EXPECT_EQ(Linea().FieldByName("Cantidad").AsFloat(), 1);
    EXPECT_EQ(Linea().FieldByName("CedulaDoctorReceta").AsString(), "");
}

TEST_F(Recetas, ABoxSizeWithoutDoseWarnsOnOpening)
{
    // Added without Controlado, which always gives a dose of 1: here the box size is known but the
    // dose is 0.
    Renglon("1007", 1, 10, {{"CodCate4", "AC"}, {"DescripcionLarga", "TABS C/20"},
                            {"CantidadTomarReceta", 0}, {"CantidadFrecuenciaReceta", 8},
                            {"CantidadDuracionReceta", 10}});
    Script script;
    script.Modal(0);   // the notice, while the dialog opens
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideDatosReceta&>(d);
        // A refused dose gives no suggestion, so the box shows 0 and not a number worked out from
        // the other two values.
        EXPECT_EQ(f.edtSugeridas->text(), "0");
        return 0;
    });
    EXPECT_FALSE(PideDatosReceta(false, false));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // An ASSERT, because the next line takes the first record and an empty list has none.
    ASSERT_FALSE(script.Records(ui::testing::Kind::Modal).isEmpty());
    EXPECT_TRUE(script.Records(ui::testing::Kind::Modal)[0].text.contains("Cantidad a tomar incorrecta"));
    // from "Modifica Receta" no authorisation is asked
    EXPECT_EQ(Mensajes(script), QStringList());
}

TEST_F(Recetas, DoctorDialogSavesNewAndChangedDoctorsMarkedForExport)
{
    // Goes in as the licence to open and comes back as the one saved: empty starts a new doctor
    // and returns as "N1".
    QString cedula = "";
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmPideAltasDoctores&>(d);
            Teclea(f.edtNombre, "DR SOL");
            QTest::mouseClick(f.btnAceptar, Qt::LeftButton);   // no licence
            EXPECT_TRUE(f.isVisible());
            Teclea(f.edtCedula, "n1");
            // Enter looks the licence up. Finding no doctor is no error here: the text stays, in
            // capitals, ready to be saved as a new one.
            QTest::keyClick(f.edtCedula, Qt::Key_Return);      // not found: kept for a new one
            EXPECT_EQ(f.edtCedula->text(), "N1");
            Teclea(f.edtNombre, "DR SOL");
            // The apostrophe checks that the text is escaped in the insert.
            Teclea(f.edtCiudad, "O'GORMAN");
            QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideAltasDoctores(true, true, true, cedula));
        EXPECT_EQ(Mensajes(script), QStringList({"La cedula del doctor no puede quedar vacia"}));
    }
    EXPECT_EQ(cedula, "N1");
    // The columns are joined in one text, so a single query checks that they all belong to the
    // same row. The "S" marks the doctor for export.
    EXPECT_EQ(test::Valor("select concat(nombre,'|',ciudad,'|',modificado) from doctores where cedula='N1'")
                  .toString(),
              "DR SOL|O'GORMAN|S");

    cedula = "C77";
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDoctores&>(d);
        EXPECT_EQ(f.edtNombre->text(), "DRA LUNA");
        // Only this box is changed; the name loaded from the table is left alone.
        Teclea(f.edtColonia, "CENTRO");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideAltasDoctores(true, true, true, cedula));
    EXPECT_EQ(test::Valor("select concat(colonia,'|',modificado) from doctores where cedula='C77'").toString(),
              "CENTRO|S");
    // C77 and N1: the change has updated its row and not added a third.
    EXPECT_EQ(test::Valor("select count(*) from doctores").toInt(), 2);
}

} // namespace

// "Cada" typed and left by Enter, Tab, a click on another box or not left
// at all before F10: 30 hours is refused each time the box is left and
// again by F10, the dialog stays; 6 is taken, suggests 2 boxes (4 doses a
// day for 10 days of C/30) and F10 stores both.
TEST_F(Recetas, TheDoseIsCheckedHoweverItsBoxIsLeft)
{
    enum Salida { Enter, Tab, Clic, Ninguna };
    for (const Salida salida : {Enter, Tab, Clic, Ninguna}) {
        SCOPED_TRACE(int(salida));
        // Each way of leaving starts with a single line, so Linea can't read values stored by the
        // pass before.
        venta->DataGridVenta->EmptyDataSet();
        Controlado("PARACETAMOL C/30", 1);
        bool abierta = false;
        QString sugeridas;
        Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmPideDatosReceta&>(d);
            // each key to the dialog's focus, the dialog active again after a notice
            const auto tecla = [&f](int k) {
                QApplication::setActiveWindow(&f);
                QTest::keyClick(f.focusWidget(), Qt::Key(k));
                QApplication::processEvents();
            };
            QApplication::setActiveWindow(&f);
            Teclea(f.edtCedula, "C77");
            // Both values go through the same open dialog: 30 has to be refused and leave it
            // usable, or 6 could not be typed and saved after it.
            for (const char* cada : {"30", "6"}) {
                QApplication::setActiveWindow(&f);
                Teclea(f.edtCada, cada);
                if (salida == Enter)
                    tecla(Qt::Key_Return);
                else if (salida == Tab)
                    tecla(Qt::Key_Tab);
                else if (salida == Clic)
                    QTest::mouseClick(f.edtRequeridas, Qt::LeftButton);
                QApplication::processEvents();
                tecla(Qt::Key_F10);
                if (QString(cada) == "30") {
                    abierta = f.isVisible();
                    // After the refusal by F10 the focus must be on the box at fault, whichever
                    // way it was left before.
                    EXPECT_EQ(f.focusWidget(), f.edtCada);
                } else {
                    // Read after F10, so it also covers the pass in which the box was never left
                    // and the save itself has to work the suggestion out.
                    sugeridas = f.edtSugeridas->text();
                }
            }
            return ui::testing::DialogResult;
        });
        const int avisos = salida == Ninguna ? 1 : 2;   // as the box is left, then by F10
        // One answer for each expected notice. They open while the dialog's function is running,
        // so they are queued after it.
        for (int i = 0; i < avisos; ++i)
            script.Modal(0);
        EXPECT_TRUE(PideDatosReceta(true));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(abierta);
        QStringList vistos;
        // The prescription dialog is itself a Modal record, so the notices are picked by their
        // class.
        for (const auto& r : script.Records(ui::testing::Kind::Modal))
            if (r.className == QLatin1String("TFrmAviso"))
                vistos << r.text.trimmed();
        // The list repeats the text once for each expected notice: once when the box was never
        // left, twice otherwise.
        EXPECT_EQ(vistos, QStringList(avisos, "Cantidad de horas incorrecta"));
        EXPECT_EQ(sugeridas, "2");
        EXPECT_EQ(Linea().FieldByName("CantidadFrecuenciaReceta").AsInteger(), 6);
        EXPECT_EQ(Linea().FieldByName("Cantidad").AsFloat(), 2);
    }
}

// A value the dialog refuses stays in its box, selected, with its message,
// however the box is left (Enter, Tab, a click on another box, or not at
// all before F10): a licence no doctor holds, a dose box with no number, a
// quantity that is none; the dialog stays.
TEST_F(Recetas, ARefusedValueStaysInItsBoxSelectedHoweverItIsLeft)
{
    struct Caso {
        const char* caja;
        const char* texto;
        const char* mensaje;
    };
    // The message depends on the box: a licence is reported with the text typed, a dose box by its
    // name, a quantity by one fixed text. The licence of twenty digits is too long for an integer
    // of 64 bits and must still be handled and shown as text.
    const Caso casos[] = {
        {"edtCedula", "ZZ99", "Doctor con cedula ZZ99 no existente"},
        {"edtCedula", "99999999999999999999", "Doctor con cedula 99999999999999999999 no existente"},
        {"edtTomar", "ZZ99", "Valor numerico invalido en Tomar"},
        {"edtCada", "Z9", "Valor numerico invalido en Cada"},
        {"edtDurante", "ZZ9", "Valor numerico invalido en Durante"},
        {"edtRequeridas", "ZZ9", "Cantidad deseada incorrecta"},
    };
    enum Salida { Enter, Tab, Clic, Ninguna };
    for (const Caso& c : casos)
        for (const Salida salida : {Enter, Tab, Clic, Ninguna}) {
            SCOPED_TRACE(std::string(c.caja) + " " + c.texto + " " + std::to_string(int(salida)));
            venta->DataGridVenta->EmptyDataSet();
            Controlado("PARACETAMOL C/30", 1);
            QString texto, seleccion;
            bool abierta = false, enLaCaja = false;
            Script script;
            script.Modal([&](QDialog& d) {
                auto& f = static_cast<TFrmPideDatosReceta&>(d);
                QApplication::setActiveWindow(&f);
                // A valid doctor first, so that the box under test holds the only wrong value. The
                // licence cases write over it just after.
                Teclea(f.edtCedula, "C77");
                auto* caja = f.findChild<QLineEdit*>(c.caja);
                Teclea(caja, c.texto);
                // The number of records before leaving the box shows afterwards whether leaving it
                // has already brought up a notice.
                const qsizetype antes = script.Records().size();
                if (salida == Enter || salida == Tab)
                    QTest::keyClick(caja, salida == Enter ? Qt::Key_Return : Qt::Key_Tab);
                else if (salida == Clic)
                    QTest::mouseClick(caja == f.edtRequeridas ? f.edtTomar : f.edtRequeridas, Qt::LeftButton);
                // Events still pending are run first, so a notice put off until the focus has
                // moved is counted before deciding whether to save.
                QApplication::processEvents();
                // not refused as it was left: the save tells it
                if (script.Records().size() == antes)
                    f.findChild<QAction*>("mnuGuardar")->trigger();
                // A notice may have taken the activation, so the dialog is made active again
                // before its text, selection and focus are read.
                QApplication::setActiveWindow(&f);
                QApplication::processEvents();
                texto = caja->text();
                seleccion = caja->selectedText();
                abierta = f.isVisible();
                enLaCaja = f.focusWidget() == caja;
                return 0;
            });
            // a dose's notice is a window of its own
            if (QString(c.caja) != "edtCedula" && QString(c.caja) != "edtRequeridas")
                script.Modal(0);
            // With false as second argument, leaving without accepting asks for no authorisation,
            // so none is queued.
            EXPECT_FALSE(PideDatosReceta(true, false));
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            QStringList avisos;
            for (const QString& a : Avisos(script))
                avisos << a.trimmed();
            // Exactly one notice: the save is triggered only if leaving the box brought none, so a
            // second one here would mean the same value was reported twice.
            EXPECT_EQ(avisos, QStringList({QString::fromUtf8(c.mensaje)}));
            EXPECT_TRUE(abierta);
            EXPECT_TRUE(enLaCaja);
            EXPECT_EQ(texto, QString::fromUtf8(c.texto));
            // The whole text is selected, so the next key typed replaces the wrong value.
            EXPECT_EQ(seleccion, QString::fromUtf8(c.texto));
        }
}
