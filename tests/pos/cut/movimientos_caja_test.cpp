// Cash pickup, documents exchanged for cash, the denomination breakdown and
// the date-range prompt, driven through their windows on a cut of cashier 03.
#include "RegistroCorte.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSetModel.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCambioDocumentos.h"
#include "pos/cut/CvnPideFechas.h"
#include "pos/cut/CvnDesglosaEntregas.h"
#include "pos/cut/CvnRecoleccion.h"
#include "support/EditoresAjenos.h"
#include "support/TeclasFoco.h"

using ui::testing::Script;

namespace {

// The row of the tender gets a value as the grid's editor leaves it: the
// row is being edited (the cursor moves there first, posting the row left).
void Escribe(TFrmMovimientoCaja& f, const QString& sigla, const char* campo, const QVariant& valor)
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    ASSERT_TRUE(fp.Locate("Sigla", sigla)) << sigla.toStdString();
    // Column 2 holds the amount. Moving the grid's index as well as the data set keeps both on the
    // same row before the edit begins.
    f.Grid->setCurrentIndex(f.Modelo->index(fp.CurrentRow(), 2));
    ASSERT_TRUE(fp.Edit());
    // No Post follows, so the row stays in edit and the window has to take the value in by itself
    // when a button is pressed or the cursor moves.
    fp.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}

// Reads the amount through Locate, so the data set's cursor ends on that tender. A tender that is
// not there gives -999, which no check expects.
double Cantidad(const QString& sigla)
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    return fp.Locate("Sigla", sigla) ? fp.FieldByName("CantPagada").AsFloat() : -999;
}

// Types into the amount cell of the tender as a cashier does, then Enter.
void Teclea(TFrmMovimientoCaja& f, const QString& sigla, const QString& texto)
{
    data::DataSet& fp = *DMVenta->DataFormasPago;
    ASSERT_TRUE(fp.Locate("Sigla", sigla));
    // The cell editor is opened by code here, but its keys go through the real widget, so the
    // commit and the refusals run as they do at the till.
    f.Grid->setFocus();
    f.Grid->setCurrentIndex(f.Modelo->index(fp.CurrentRow(), 2));
    f.Grid->edit(f.Grid->currentIndex());
    QWidget* editor = nullptr;
    // Editors are direct children of the viewport. One already closed may still be waiting for its
    // deletion there, so only a visible one is taken.
    for (QWidget* w : f.Grid->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            editor = w;
    ASSERT_TRUE(editor) << "no editor";
    // With the old text selected, the typed one replaces it instead of being added to it.
    // findChild looks below the editor, so this applies to an editor that wraps a line edit.
    if (auto* linea = editor->findChild<QLineEdit*>())
        linea->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    // the closed editor goes, as between two keys of the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first Enter closed the editor; this one reaches the grid itself, as a cashier's second
    // Enter would.
    QTest::keyClick(f.Grid, Qt::Key_Return);
}

// Turns steps written for one window class into a handler for the script. If another dialog comes
// up the steps are not run and 0 is returned; otherwise the result is left to what the steps did
// to the dialog.
template <class Forma>
ui::testing::ModalHandler Con(std::function<void(Forma&)> pasos)
{
    // The steps are copied into the handler because it runs later, once ShowModal has opened the
    // window.
    return [pasos](QDialog& d) {
        auto* f = qobject_cast<Forma*>(&d);
        if (!f)
            return 0;
        pasos(*f);
        return ui::testing::DialogResult;
    };
}

// The amount as the notices and the audit rows write it, so the expected texts follow the currency
// format in force instead of a fixed one.
QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v).trimmed(); }

} // namespace

// Fixture for the cash windows: an open cut of cashier 03, five tenders with known rules and the
// four functions the windows consult. Tests load the tenders with Pagos, put money in the cut with
// Tomado, and read the outcome back through FilasCorte and Auditoria.
class CajaDialogos : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        gUsuario = "03";
        // Auditoria joins all the rows of a function, so rows left by an earlier test would show
        // up in its text.
        Ejecuta("delete from auditoria");
        Ejecuta("delete from pagos where cod_pago not in ('EFE','BAN')");
        Ejecuta("update pagos set cambia_documentos='N', pide_numero_doc='N', tipo_cambio=1");
        // Each added tender brings one rule: CHQ can be exchanged with no document number, VAL
        // needs a number of 8 characters, and DOL has a rate of 17.33, so its amounts are
        // converted to pesos.
        Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
                "tipo_pago, tipo_cambio, limite_pago, cambia_documentos, pide_numero_doc, "
                "num_digitos_doc) values "
                "('CHQ','Cheques',2,'N','N',1,50000,'S','N',0),"
                "('VAL','Vales',3,'N','N',1,50000,'S','S',8),"
                "('DOL','Dolares',4,'N','N',17.33,50000,'S','N',0)");
        // Function 15 guards the exchange, 34 records a pickup, 36 authorises a pickup above what
        // is there and 37 records each such attempt. Only 36 asks for authorisation by default;
        // tests that need an excess to pass turn that off.
        Funcion(15, "N", "N");
        Funcion(34, "N", "S");
        Funcion(36, "S", "N");
        Funcion(37, "N", "S");
        AbreCorte("03", 0);
        editores_.emplace();
    }

    void TearDown() override
    {
        // a grid handed an editor it had let go fails the test, also when
        // the late commit comes once the test's keys are over
        QCoreApplication::sendPostedEvents();
        // Commits and deletions still queued must run while the watch on the editors is active,
        // otherwise a late warning would be missed.
        QCoreApplication::processEvents();
        // Ends the watch before the base fixture is taken down. When SetUp was skipped the
        // optional is empty and this does nothing.
        editores_.reset();
        // the tenders as the other tests of this database know them
        test::Exec("delete from pagos where cod_pago in ('CHQ','VAL','DOL')");
        // SetUp put a rate of 1 on every tender; the two that remain go back to 0.
        test::Exec("update pagos set tipo_cambio=0 where cod_pago in ('EFE','BAN')");
        RegistroCorte::TearDown();
    }

    // Deletes before inserting, so a test can call it again to change what SetUp chose.
    // Funcion(15, "S", "N") gives the row (15, 'FUNCION 15', 'S', 'N'): authorisation asked,
    // nothing audited.
    void Funcion(int id, const char* clave, const char* audita)
    {
        Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(id));
        Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                        "registra_auditoria) values (%1,'FUNCION %1','%2','%3')")
                    .arg(id)
                    .arg(clave, audita));
    }

    // DMComun->DataPagos as the sale window's entry loads it.
    void Pagos(const QString& sql)
    {
        data::Query& p = *DMComun->DataPagos;
        // The query may still be open with another statement, so it is closed before its
        // connection and SQL are replaced.
        p.Close();
        p.SetConnection(DMComun->Conexion0());
        p.SetSQL(sql);
        ASSERT_TRUE(p.Open()) << p.LastError().toStdString();
    }

    // Registers a payment of the tender in the open cut, through the same routine that posts a
    // cut's detail. A negative amount stands for change given back.
    void Tomado(const QString& sigla, double pesos, double dolares = 0, double tc = 1)
    {
        // Static, so the ids go on from 101 over all the tests of the run and no two payments
        // share a movement.
        static int id = 100;
        ++id;
        int idPago = 1;
        QString mensaje;
        ASSERT_TRUE(RegistraCorteDetalle("03", gFolioCorte, id, gFechaHoraCorte, id, 0,
                                         QDateTime::currentDateTime(), sigla, "010", "", "", "",
                                         "03", pesos, pesos, dolares, tc, 1, idPago, mensaje))
            << mensaje.toStdString();
    }

    // The audit texts of one function, oldest first, joined by " / ". With no rows group_concat
    // gives null, which reads here as an empty string; tests use that to prove that nothing was
    // audited.
    static QString Auditoria(int funcion)
    {
        return test::Valor(QString("select group_concat(datos order by fecha_hora_mov separator "
                                   "' / ') from auditoria where id_funcion=%1")
                               .arg(funcion))
            .toString();
    }

    // Optional so that the watch starts at the end of SetUp and ends at a chosen point of
    // TearDown, not with the fixture's lifetime.
    std::optional<test::EditoresAjenos> editores_;

    // The cut's rows of one movement code as "tender|pesos", in payment order. Multiplying by 1e0
    // makes the rounded decimal a floating number, which drops the trailing zeros: 50.00 reads 50
    // and 51.99 stays as it is.
    static QString FilasCorte(const char* codigo)
    {
        return test::Valor(QString("select group_concat(concat(sigla_pago,'|',"
                                   "round(importe_pago_pesos,2)*1e0) order by id_pago separator "
                                   "' ') from cortes_detalle where cod_movimiento='%1'")
                               .arg(codigo))
            .toString();
    }
};

TEST_F(CajaDialogos, ExchangeChecksEveryRowAndTheCashBeforePosting)
{
    Pagos("select * from pagos where  cambia_documentos='S' order by orden_despliegue");
    // One cent less than the 202 that the three documents will add up to, so the cash check fails
    // by the smallest possible amount.
    Ejecuta("update cortes_resumen set imp_efectivo_en_caja=201.99");
    QStringList pasos;
    Script script;
    script.Modal(Con<TFrmCambioDocumentos>([&](TFrmCambioDocumentos& f) {
        EXPECT_EQ(DMVenta->DataFormasPago->RecordCount(), 3);
        // nothing typed
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // a number too short on a row the cursor has left; letters count
        Escribe(f, "VAL", "CantPagada", 100);
        DMVenta->DataFormasPago->FieldByName("NumTarjeta").SetAsString("AB345");
        // Moving to CHQ posts the VAL row with its short number. The check at the button must
        // therefore go over all the rows, not just the current one.
        Escribe(f, "CHQ", "CantPagada", 50);
        Escribe(f, "DOL", "CantPagada", 3);   // 51.99 rounds to 52.00
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // The tenders come in display order, CHQ, VAL, DOL, so VAL is row 1. The cursor was on DOL
        // when the button was pressed.
        EXPECT_EQ(f.Grid->currentIndex().row(), 1) << "the refused row is shown";
        // eight characters; then one cent short of the cash in the till
        Escribe(f, "VAL", "NumTarjeta", "AB345678");
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // 100 + 50 + 52: the 51.99 of the dollars enters the total rounded.
        EXPECT_DOUBLE_EQ(DMVenta->DataVenta->FieldByName("TotalCambioDocumentos").AsFloat(), 202);
        // a negative amount is refused and the amount typed before returns
        Teclea(f, "CHQ", "-10");
        EXPECT_DOUBLE_EQ(Cantidad("CHQ"), 50);
        EXPECT_TRUE(f.isVisible());
        // Now the till holds exactly the total, which must be enough.
        Ejecuta("update cortes_resumen set imp_efectivo_en_caja=202");
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // The visible state is noted inside the handler, because after ShowModal returns the
        // window is closed in any case.
        pasos << (f.isVisible() ? "abierta" : "cerrada");
    }));
    // One answer for each of the four notices listed below. They open while the exchange window's
    // own handler is still running, so they are queued after it.
    for (int n = 0; n < 4; ++n)
        script.Modal(1);
    TFrmCambioDocumentos forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalOk) << script.Report().toStdString();
    EXPECT_EQ(pasos, QStringList{"cerrada"}) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script),
              QStringList({"El total a cambiar debe ser mayor que cero",
                           "Número Documento VAL debe contener al menos 8 digitos",
                           "No hay suficiente efectivo en caja", "El importe no puede ser negativo"}))
        << script.Report().toStdString();
    // One cash row takes out the rounded 202, and the documents go in with their own values, the
    // dollars at 3 x 17.33 = 51.99.
    EXPECT_EQ(FilasCorte("CDO"), "EFE|-202 CHQ|50 VAL|100 DOL|51.99");
    EXPECT_EQ(Texto("select num_documento from cortes_detalle where sigla_pago='VAL'"), "AB345678");
    EXPECT_NEAR(Real("select imp_efectivo_en_caja from cortes_resumen"), 0, 1e-9);
}

TEST_F(CajaDialogos, ExchangeWithoutRightFifteenDoesNothing)
{
    // Authorisation is now asked for, and with the rights of function 15 deleted the user cannot
    // pass on his own.
    Funcion(15, "S", "N");
    Ejecuta("delete from fun_derechos where funcion=15");
    Pagos("select * from pagos where  cambia_documentos='S' order by orden_despliegue");
    Script script;
    script.Modal(Con<TFrmCambioDocumentos>([&](TFrmCambioDocumentos& f) {
        Escribe(f, "CHQ", "CantPagada", 50);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // The refusal leaves the window open with its capture; Escape then closes it, with nothing
        // posted.
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(f.Grid, Qt::Key_Escape);
    }));
    script.Modal(0);   // the supervisor refuses
    TFrmCambioDocumentos forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalCancelado);
    EXPECT_EQ(Entero("select count(*) from cortes_detalle"), 0);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

TEST_F(CajaDialogos, PickupLimitIsWhatTheCutTookLessEarlierPickups)
{
    Pagos("select * from pagos order by orden_despliegue");
    Tomado("EFE", 1200);
    Tomado("EFE", -100);   // change
    // an earlier pickup of 100
    Ejecuta("insert into cortes_detalle (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "id_movimiento, fecha_hora_movim, id_pago, sigla_pago, importe_pago_pesos, "
            "tipo_cambio, cod_movimiento) select sucursal, fecha_hora_corte, cajero_corte, "
            "folio_corte, 999, fecha_hora_movim, 1, 'EFE', -100, 1, 'REC' from cortes_detalle "
            "limit 1");
    Ejecuta("update cortes_resumen set imp_efectivo_en_caja=1000");
    // The payments sum leaves the pickup out: 1200 - 100 of change = 1100. The pickups are summed
    // apart, with their negative sign, so what can still be picked up is 1100 - 100 = 1000.
    EXPECT_DOUBLE_EQ(SumaMovimientosCorte("03", gFolioCorte, "EFE", gFechaHoraCorte), 1100);
    EXPECT_DOUBLE_EQ(SumaRecoleccionesCorte("03", gFolioCorte, "EFE", gFechaHoraCorte), -100);

    Script script;
    script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
        EXPECT_EQ(DMVenta->DataFormasPago->FieldByName("Sigla").AsString(), "EFE");
        // One cent above the 1000 available.
        Escribe(f, "EFE", "CantPagada", 1000.01);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);   // excess, refused
        EXPECT_TRUE(f.isVisible());
        // Still only the earlier pickup inserted by SQL: the refused one wrote no row.
        EXPECT_EQ(Entero("select count(*) from cortes_detalle where cod_movimiento='REC'"), 1);
        Teclea(f, "EFE", "-10");
        // The refused -10 brings back the amount typed before it, even though that one had been
        // turned down as an excess.
        EXPECT_DOUBLE_EQ(Cantidad("EFE"), 1000.01);
        Escribe(f, "EFE", "CantPagada", 1000);
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);   // exactly what is there
    }));
    // The answers are queued in the order in which the windows appear: first the notice of the
    // excess, then its authorisation, then the negative amount.
    script.Modal(1);   // "No hay EFECTIVO por ..."
    script.Modal(0);   // function 36 refused
    script.Modal(1);   // the negative amount
    TFrmRecoleccion forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalOk) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList({"No hay EFECTIVO por " + Moneda(1000.01),
                                           "El importe no puede ser negativo"}))
        << script.Report().toStdString();
    // The attempt is audited although its authorisation was refused; the pickup of exactly 1000 is
    // no excess and adds no second attempt.
    EXPECT_EQ(Auditoria(37), "Intento No. 1 por " + Moneda(1000.01));
    EXPECT_EQ(Auditoria(34), "Recoleccion por " + FormateaNumero(gFormatoMoneda, 1000).trimmed());
    EXPECT_EQ(FilasCorte("REC"), "EFE|-100 EFE|-1000");
    // The counter moves only with pickups made through the window, so the row inserted by SQL is
    // not in it.
    EXPECT_EQ(Entero("select num_recolecciones_realizo from cortes_resumen"), 1);
}

// An amount that is no number typed into the pickup's grid and Enter: the
// notice once the commit is over, the cell open again on what was typed,
// nothing written; corrected, it is taken. The grid is never handed back
// the editor the refusal let go (the fixture fails on Qt's warning).
TEST_F(CajaDialogos, PickupRefusedAmountStaysTypedInItsCell)
{
    Pagos("select * from pagos order by orden_despliegue");
    Script script;
    QString reabierta;
    QStringList avisos;
    script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
        // Each key goes to whatever has the focus at that moment. The first one opens the cell's
        // editor, so events run between keys to let the next ones land in it.
        const auto teclea = [](const QString& texto) {
            for (const QChar c : texto) {
                test::Teclea(QString(c));
                QApplication::processEvents();
            }
        };
        // Focus is given only within the active window, and the keys that follow depend on it.
        QApplication::setActiveWindow(&f);
        ASSERT_EQ(DMVenta->DataFormasPago->FieldByName("Sigla").AsString(), "EFE");
        ASSERT_EQ(test::Foco(), "GridRecoleccion");
        teclea("12,5");
        test::Tecla(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Texts().isEmpty(); }, 2000));
        QApplication::processEvents();
        // The focused line edit is the cell open again. Its text is kept in a variable and
        // compared after the window has closed.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            reabierta = editor->text();
        // The refused text never reached the data set.
        EXPECT_DOUBLE_EQ(Cantidad("EFE"), 0);
        // Grid and data set must still agree on the row, or the correction would be written to
        // another tender.
        EXPECT_EQ(f.Grid->currentIndex().row(), DMVenta->DataFormasPago->CurrentRow());
        // corrected by keys: the comma rubbed out, the point typed
        test::Tecla(Qt::Key_Backspace);
        test::Tecla(Qt::Key_Backspace);
        // The two Backspaces leave "12", so the cell now reads "12.5".
        teclea(".5");
        test::Tecla(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(Cantidad("EFE"), 12.5);
        // Queued only now, for the question that Escape brings up because an amount has been
        // captured; 6 answers Yes.
        script.Modal(6);
        test::Tecla(Qt::Key_Escape);
        QApplication::processEvents();
    }));
    TFrmRecoleccion forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalCancelado);
    EXPECT_EQ(reabierta, "12,5");
    EXPECT_EQ(script.Texts().mid(1),
              QStringList({"Valor numerico invalido en Importe", "Desea salir sin conservar la captura ?"}))
        << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(CajaDialogos, PickupExcessesAuthorisedCountTheirAttemptsAndPostOnce)
{
    // With no authorisation on function 36 an excess is announced and audited, but it goes
    // through.
    Funcion(36, "N", "N");
    Pagos("select * from pagos order by orden_despliegue");
    Tomado("EFE", 500);
    Ejecuta("update cortes_resumen set imp_efectivo_en_caja=500");
    Script script;
    script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
        Escribe(f, "EFE", "CantPagada", 600);
        Escribe(f, "BAN", "CantPagada", 30);   // the cut never took cards
        QTest::mouseClick(f.BtnTotal, Qt::LeftButton);
        // Intento holds the number of the next attempt: the excesses of EFE and BAN were 1 and 2.
        EXPECT_EQ(f.Intento, 3);
    }));
    script.Modal(1).Modal(1);
    TFrmRecoleccion forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalOk) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList({"No hay EFECTIVO por " + Moneda(600),
                                           "No hay TARJETA BANCARIA por " + Moneda(30)}));
    EXPECT_EQ(Auditoria(37),
              "Intento No. 1 por " + Moneda(600) + " / Intento No. 2 por " + Moneda(30));
    EXPECT_EQ(FilasCorte("REC"), "EFE|-600 BAN|-30");
    // Both tenders are rows of a single movement, posted once after all the excesses were dealt
    // with.
    EXPECT_EQ(Entero("select count(distinct id_movimiento) from cortes_detalle where "
                     "cod_movimiento='REC'"),
              1);
}

// Leaving with amounts typed asks first (No keeps them); an amount still
// being typed in its cell is asked for by the exit button too (it used to
// close at once, the amount gone). Leaving posts and audits nothing.
TEST_F(CajaDialogos, PickupLeftWithAmountsTypedAsksAndPostsAndAuditsNothing)
{
    Pagos("select * from pagos order by orden_despliegue");
    Tomado("EFE", 500);
    const QString pregunta = "Desea salir sin conservar la captura ?";
    {
        Script script;
        script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
            Escribe(f, "EFE", "CantPagada", 100);
            // The first Escape is answered 7, No: the window and the 100 stay. The second is
            // answered 6, Yes, and closes it.
            QTest::keyClick(f.Grid, Qt::Key_Escape);
            EXPECT_TRUE(f.isVisible());
            EXPECT_DOUBLE_EQ(Cantidad("EFE"), 100);
            QTest::keyClick(f.Grid, Qt::Key_Escape);
        }));
        script.Modal(7).Modal(6);
        TFrmRecoleccion forma;
        EXPECT_EQ(forma.ShowModal(), kResultadoModalCancelado);
        // The question must come exactly twice, once for each attempt to leave.
        EXPECT_EQ(script.Texts().filter(pregunta), QStringList({pregunta, pregunta})) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    {
        Script script;
        QString tecleado;
        script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
            data::DataSet& fp = *DMVenta->DataFormasPago;
            ASSERT_TRUE(fp.Locate("Sigla", "EFE"));
            f.Grid->setFocus();
            f.Grid->setCurrentIndex(f.Modelo->index(fp.CurrentRow(), 2));
            f.Grid->edit(f.Grid->currentIndex());
            auto* linea = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(linea);
            linea->selectAll();
            // The text stays in the open editor: no Enter, so the row does not hold the 75 yet
            // when the exit is triggered.
            QTest::keyClicks(linea, "75");
            f.MnuSalir->trigger();
            EXPECT_TRUE(f.isVisible());
            // After the No, the 75 may be in the cell open again or already in the row. Both count
            // as kept, so the row is read when no editor has text.
            if (auto* caja = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                tecleado = caja->text();
            if (tecleado.isEmpty())
                tecleado = QString::number(Cantidad("EFE"));
            QTest::mouseClick(f.BtnSalir, Qt::LeftButton);
        }));
        script.Modal(7).Modal(6);
        TFrmRecoleccion forma;
        EXPECT_EQ(forma.ShowModal(), kResultadoModalCancelado);
        EXPECT_EQ(tecleado, "75");
        EXPECT_EQ(script.Texts().filter(pregunta), QStringList({pregunta, pregunta})) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // Function 34 does audit pickups in this fixture, so an empty text shows that neither window
    // posted one.
    EXPECT_EQ(Auditoria(34), "");
    EXPECT_EQ(FilasCorte("REC"), "");
}

TEST_F(CajaDialogos, BreakdownCountsCoinsAndDocuments)
{
    // Writes the count into the row and calls the row check directly, without keys, returning
    // whether the row was accepted.
    const auto fija = [](TfrmDesglosaEntregas& f, const QString& nombre, double cantidad) {
        data::DataSet& e = *DMVenta->DataEntregas;
        EXPECT_TRUE(e.Locate("Nombre", nombre)) << nombre.toStdString();
        f.GridEntrega->setCurrentIndex(f.Modelo->index(e.CurrentRow(), 1));
        EXPECT_TRUE(e.Edit());
        e.FieldByName("Cantidad").SetAsFloat(cantidad);
        return f.ValidaRenglon();
    };
    Script script;
    script.Modal(Con<TfrmDesglosaEntregas>([&](TfrmDesglosaEntregas& f) {
        // One row for each cash denomination.
        EXPECT_EQ(DMVenta->DataEntregas->RecordCount(), 14);
        EXPECT_TRUE(fija(f, "100 Pesos", 3));
        EXPECT_TRUE(fija(f, "50 centavos", 2));
        // Cash is counted in whole pieces: a fraction is refused, and so is a negative count.
        EXPECT_FALSE(fija(f, "1 Peso", 1.5));
        EXPECT_FALSE(fija(f, "2 Pesos", -1));
        QTest::keyClick(f.GridEntrega, Qt::Key_Escape);
    }));
    // Starts at -1 so that the 0 expected for cash proves the call wrote it.
    int documentos = -1;
    double total = 0;
    EXPECT_TRUE(DesglosaEntregas("EFE", "EFECTIVO", documentos, total));
    // 3 x 100 + 2 x 0.50; the two refused rows add nothing.
    EXPECT_DOUBLE_EQ(total, 301);
    EXPECT_EQ(documentos, 0);

    script.Modal(Con<TfrmDesglosaEntregas>([&](TfrmDesglosaEntregas& f) {
        EXPECT_TRUE(fija(f, "1 Vales", 250));
        DMVenta->DataEntregas->Locate("Nombre", "1 Vales");
        // Outside cash each row is one document with its value. Enter on a filled row opens the
        // next one, named with the following number.
        QTest::keyClick(f.GridEntrega, Qt::Key_Return);
        EXPECT_EQ(DMVenta->DataEntregas->RecordCount(), 2);
        EXPECT_EQ(DMVenta->DataEntregas->FieldByName("Nombre").AsString(), "2 Vales");
        QTest::keyClick(f.GridEntrega, Qt::Key_Escape);
    }));
    EXPECT_TRUE(DesglosaEntregas("VAL", "Vales", documentos, total));
    EXPECT_DOUBLE_EQ(total, 250);
    // The second row was left empty and does not count as a document.
    EXPECT_EQ(documentos, 1);
    // the cash rows are kept for the declaration
    DMVenta->DataEntregas->SetFiltered(false);
    // The window shows one tender at a time through the filter. With it off, the 14 cash rows and
    // the 2 voucher rows are all there.
    EXPECT_EQ(DMVenta->DataEntregas->RecordCount(), 16);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Each row typed as a cashier does and left by Enter, an arrow, Tab,
// Shift+Tab or a click on another row: what the row keeps, where the cursor
// goes (Tab and Shift+Tab leave the grid), the total and the documents
// counted.
TEST_F(CajaDialogos, BreakdownRowsTypedIntoTheGridAreKeptByEveryKeyThatLeavesThem)
{
    test::EditoresAjenos editores;
    DMVenta->DataEntregas->Close();
    // One row typed into and then left. A key of 0 means that the row is left by clicking on the
    // one named in clic; the members with defaults are given only in the cases that need them.
    struct Caso {
        const char* renglon;
        const char* tecleado;
        int tecla;
        Qt::KeyboardModifiers mod;
        double cantidad;
        const char* despues;   // the row current afterwards, or the control focused
        bool rechazado = false;   // "Valor numerico invalido", the cell open again on the text
        const char* clic = nullptr;   // without a key: the row clicked
    };
    // The cases of a tender run in order in one window, each on what the earlier ones left. Cash
    // ends at 3 x 100 + 2 x 0.50 + 1 x 1000 = 1301; the refused rows stay at 0. Vouchers end at
    // 260 + 40.50 = 300.50, since 260 replaces the first 250 and the refused -10 gives way to
    // 40.50 again.
    const struct {
        const char* sigla;
        const char* descripcion;
        std::vector<Caso> casos;
        double total;
        int documentos;
        int renglones;
    } juegos[] = {
        {"EFE",
         "EFECTIVO",
         {{"100 Pesos", "3", Qt::Key_Return, {}, 3, "200 Pesos"},
          {"50 centavos", "2", Qt::Key_Down, {}, 2, "1 Peso"},
          {"1 Peso", "1.5", Qt::Key_Tab, {}, 0, "1 Peso", true},   // no half coins: the point is refused
          {"2 Pesos", "-1", Qt::Key_Up, {}, 0, "2 Pesos"},      // nor negative ones
          {"5 Pesos", "-2", 0, {}, 0, "100 Pesos", false, "100 Pesos"},   // however the row is left
          {"1,000 Pesos", "1", Qt::Key_Backtab, Qt::ShiftModifier, 1, "BtnSalir"}},
         1301,
         0,
         14},
        {"VAL",
         "Vales",
         {{"1 Vales", "250", Qt::Key_Return, {}, 250, "2 Vales"},
          {"2 Vales", "40.5", Qt::Key_Tab, {}, 40.5, "BtnSalir"},
          {"2 Vales", "-10", 0, {}, 40.5, "1 Vales", false, "1 Vales"},   // what it held goes back
          {"1 Vales", "260", Qt::Key_Down, {}, 260, "2 Vales"}},
         300.5,
         2,
         2},
    };
    for (const auto& juego : juegos) {
        Script script;
        script.Modal(Con<TfrmDesglosaEntregas>([&](TfrmDesglosaEntregas& f) {
            data::DataSet& e = *DMVenta->DataEntregas;
            EXPECT_EQ(QApplication::focusWidget(), f.GridEntrega);
            for (const Caso& c : juego.casos) {
                SCOPED_TRACE(QString("%1 %2").arg(c.renglon, c.tecleado).toStdString());
                ASSERT_TRUE(e.Locate("Nombre", c.renglon));
                f.GridEntrega->setFocus();
                f.GridEntrega->setCurrentIndex(f.Modelo->index(e.CurrentRow(), 1));
                test::Teclea(c.tecleado);
                // Taken before the row is left, so that only the notices caused by leaving it are
                // looked at.
                const qsizetype avisos = script.Texts().size();
                if (c.tecla) {
                    test::Tecla(c.tecla, c.mod);
                } else {
                    // Finds the row to click by the name in its first column.
                    int otra = 0;
                    while (otra < f.Modelo->rowCount() && f.Modelo->index(otra, 0).data().toString() != c.clic)
                        ++otra;
                    // A row scrolled out of sight would have its centre outside the viewport and
                    // the click would miss it.
                    f.GridEntrega->scrollTo(f.Modelo->index(otra, 1));
                    const QRect r = f.GridEntrega->visualRect(f.Modelo->index(otra, 1));
                    EXPECT_TRUE(f.GridEntrega->viewport()->rect().contains(r.center()));
                    QTest::mouseClick(f.GridEntrega->viewport(), Qt::LeftButton, {}, r.center());
                }
                QApplication::processEvents();
                if (c.rechazado) {
                    // The notice is not given during the key itself but once the commit is over,
                    // hence the wait.
                    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Texts().size() > avisos; }, 2000));
                    EXPECT_EQ(script.Texts().mid(avisos), QStringList{"Valor numerico invalido en Cantidad"});
                    // The focus must be back in an editor that still shows the refused text, so
                    // the cashier corrects it instead of typing it again.
                    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    ASSERT_TRUE(editor);
                    EXPECT_EQ(editor->text(), c.tecleado);
                }
                // where the key left the cursor, before the row is looked up again
                const QString donde = test::Foco() == "GridEntrega"
                                          ? f.Modelo->index(f.GridEntrega->currentIndex().row(), 0).data().toString()
                                          : test::Foco();
                EXPECT_EQ(donde, c.despues);
                EXPECT_TRUE(e.Locate("Nombre", c.renglon));
                EXPECT_DOUBLE_EQ(e.FieldByName("Cantidad").AsFloat(), c.cantidad);
                if (c.rechazado)
                    test::Tecla(Qt::Key_Escape);   // the typing dropped
            }
            // Tab on the second voucher leaves the grid without opening a third row.
            EXPECT_EQ(e.RecordCount(), juego.renglones);
            // The last cash case leaves the focus on the exit button; Escape is meant for the
            // grid.
            f.GridEntrega->setFocus();
            test::Tecla(Qt::Key_Escape);
        }));
        int documentos = -1;
        double total = 0;
        EXPECT_TRUE(DesglosaEntregas(juego.sigla, juego.descripcion, documentos, total));
        EXPECT_DOUBLE_EQ(total, juego.total) << juego.sigla;
        EXPECT_EQ(documentos, juego.documentos) << juego.sigla;
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

TEST_F(CajaDialogos, PickupBreakdownFillsTheRowAndATypedAmountWins)
{
    Funcion(36, "N", "N");
    Pagos("select * from pagos order by orden_despliegue");
    Script script;
    script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
        // Returns once the breakdown window is closed. That window is served by the second handler
        // queued below, which enters 3 notes of 100.
        f.MnuDesglosaClick();
        EXPECT_DOUBLE_EQ(Cantidad("EFE"), 300);
        Escribe(f, "EFE", "CantPagada", 250);
        // 250 no longer matches the 300 of the breakdown, so the check of the row clears the
        // counts and the typed amount stands.
        f.ValidaRenglon();
        data::DataSet& e = *DMVenta->DataEntregas;
        double suma = 0;
        for (e.First(); !e.Eof(); e.Next())
            suma += e.FieldByName("Cantidad").AsFloat();
        EXPECT_EQ(suma, 0);
        EXPECT_DOUBLE_EQ(DMVenta->DataVenta->FieldByName("TotalRecoleccion").AsFloat(), 250);
        // Answers the question on leaving, since 250 is still captured.
        script.Modal(6);
        QTest::keyClick(f.Grid, Qt::Key_Escape);
    }));
    script.Modal(Con<TfrmDesglosaEntregas>([](TfrmDesglosaEntregas& f) {
        data::DataSet& e = *DMVenta->DataEntregas;
        e.Locate("Nombre", "100 Pesos");
        e.Edit();
        // Left in edit with no Post, so closing the breakdown has to keep the count by itself.
        e.FieldByName("Cantidad").SetAsFloat(3);
        QTest::keyClick(f.GridEntrega, Qt::Key_Escape);
    }));
    TFrmRecoleccion forma;
    EXPECT_EQ(forma.ShowModal(), kResultadoModalCancelado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Needs no tenders or functions, so it runs on the base fixture alone.
TEST_F(RegistroCorte, DateRangePromptRefusesAStartAfterTheEndAndGivesTheDatesOnCancel)
{
    // Today comes from the database server, the clock the prompt's initial dates are expected to
    // match.
    const QDate hoy = QDate::fromString(Texto("select date_format(now(),'%Y-%m-%d')"), Qt::ISODate);
    QDate desde, hasta;
    Script script;
    script.Modal(Con<TFrmPideFechas>([&](TFrmPideFechas& f) {
        EXPECT_EQ(f.windowTitle(), "Obtener corte final del día");
        EXPECT_EQ(f.DTPFechaInicial->date(), hoy);
        EXPECT_EQ(f.DTpFechaFinal->date(), hoy);
        // Tomorrow as the start with today as the end is the smallest range that must be refused.
        f.DTPFechaInicial->setDate(hoy.addDays(1));
        f.DTPFechaInicial->setFocus();
        QTest::keyClick(f.DTPFechaInicial, Qt::Key_Return);   // Enter on the first date: on to the second
        EXPECT_EQ(f.focusWidget(), f.DTpFechaFinal);
        f.BtnAceptarClick();
        EXPECT_TRUE(f.isVisible());
        // After the refusal the focus goes back to the date to be corrected.
        EXPECT_EQ(f.focusWidget(), f.DTPFechaInicial);
        // Aceptar pressed while the first date has the focus (Alt+A) accepts
        f.DTPFechaInicial->setDate(hoy.addDays(-2));
        f.BtnAceptarClick();
    }));
    script.Modal(1);
    EXPECT_TRUE(PideFechas("Obtener corte final del día", desde, hasta));
    EXPECT_EQ(desde, hoy.addDays(-2));
    EXPECT_EQ(hasta, hoy);
    EXPECT_EQ(Avisos(script),
              QStringList{"La fecha inicial debe ser menor o igual que la final"});

    script.Modal(Con<TFrmPideFechas>([&](TFrmPideFechas& f) {
        f.DTpFechaFinal->setDate(hoy.addDays(-1));
        QTest::mouseClick(f.BtnSalir, Qt::LeftButton);
    }));
    EXPECT_FALSE(PideFechas("Cortes", desde, hasta));
    // The call returns false, yet the end date holds what was chosen before leaving: callers must
    // go by the result, not by the dates.
    EXPECT_EQ(hasta, hoy.addDays(-1));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A cash breakdown of 300 and an amount typed over it, the row left by
// Enter, Tab, a click on another row or not at all before F3: an amount
// that differs drops the breakdown, one that equals it keeps it, and the
// receipt prints the denominations of what is posted, never of another sum.
TEST_F(CajaDialogos, PickupAmountTypedOverItsBreakdownIsJudgedHoweverTheRowIsLeft)
{
    Funcion(36, "N", "N");
    Pagos("select * from pagos order by orden_despliegue");
    // The eight cases pick up 4 x 250 + 4 x 300 = 2200 from this same cut, so none of them is an
    // excess.
    Tomado("EFE", 5000);
    QString impreso;
    // Stands in for the receipt printer and notes what a receipt would list: the sum of count by
    // denomination for cash, under the total posted. A breakdown of 3 x 100 kept under 300 gives
    // "300 bajo 300"; one dropped for a typed 250 gives "0 bajo 250".
    ServiciosImprimeTicket.ImprimeTicketMovimientoCaja =
        [&impreso](int, const QString&, const QString&, double total, bool, const QDateTime&, int, QString&) {
            // the cash denominations the receipt lists, as it reads them
            data::DataSet& e = *DMVenta->DataEntregas;
            double desglose = 0;
            for (e.First(); !e.Eof(); e.Next())
                if (e.FieldByName("SiglaPago").AsString().trimmed() == "EFE")
                    desglose += std::max(0.0, e.FieldByName("Cantidad").AsFloat() * e.FieldByName("Factor").AsFloat());
            impreso = QString("%1 bajo %2").arg(desglose).arg(total);
            return true;
        };
    enum Salida { Enter, Tab, Clic, Ninguna };
    // Each way of leaving the row is tried with an amount that differs from the breakdown and with
    // one that equals it.
    const struct {
        Salida salida;
        const char* tecleado;
        const char* impreso;
    } casos[] = {
        {Enter, "250", "0 bajo 250"}, {Tab, "250", "0 bajo 250"}, {Clic, "250", "0 bajo 250"},
        {Ninguna, "250", "0 bajo 250"}, {Enter, "300", "300 bajo 300"}, {Tab, "300", "300 bajo 300"},
        {Clic, "300", "300 bajo 300"}, {Ninguna, "300", "300 bajo 300"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString("salida %1, %2").arg(caso.salida).arg(caso.tecleado).toStdString());
        // Emptied so that a case that prints nothing cannot pass on the text of the previous one.
        impreso.clear();
        Script script;
        script.Modal(Con<TFrmRecoleccion>([&](TFrmRecoleccion& f) {
            QApplication::setActiveWindow(&f);
            ASSERT_EQ(test::Foco(), "GridRecoleccion");
            // F6 opens the breakdown, served by the second handler, and comes back with the 300 in
            // the row.
            test::Tecla(Qt::Key_F6);
            ASSERT_DOUBLE_EQ(Cantidad("EFE"), 300);
            QApplication::setActiveWindow(&f);   // back from the breakdown
            ASSERT_EQ(test::Foco(), "GridRecoleccion");
            f.Grid->setCurrentIndex(f.Modelo->index(DMVenta->DataFormasPago->CurrentRow(), 2));
            test::Teclea(caso.tecleado);
            // Without an open editor the keys would not have been typed into the cell, and the
            // case would prove nothing.
            ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no cell editor";
            // Ninguna matches no branch: the editor is still open when F3 is pressed, so posting
            // has to take in the typed text first.
            if (caso.salida == Enter) {
                test::Tecla(Qt::Key_Return);
            } else if (caso.salida == Tab) {
                test::Tecla(Qt::Key_Tab);
            } else if (caso.salida == Clic) {
                ASSERT_TRUE(DMVenta->DataFormasPago->Locate("Sigla", "BAN"));
                const QRect r = f.Grid->visualRect(f.Modelo->index(DMVenta->DataFormasPago->CurrentRow(), 2));
                QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, r.center());
            }
            // Lets whatever the commit left queued finish before the posting key.
            QApplication::processEvents();
            test::Tecla(Qt::Key_F3);
            QApplication::processEvents();
        }));
        script.Modal(Con<TfrmDesglosaEntregas>([](TfrmDesglosaEntregas& f) {
            data::DataSet& e = *DMVenta->DataEntregas;
            e.Locate("Nombre", "100 Pesos");
            e.Edit();
            e.FieldByName("Cantidad").SetAsFloat(3);
            e.Post();
            QTest::keyClick(f.GridEntrega, Qt::Key_Escape);
        }));
        TFrmRecoleccion forma;
        // The window closes accepted, so the pickup was posted in each of the cases and not merely
        // checked.
        EXPECT_EQ(forma.ShowModal(), kResultadoModalOk) << script.Report().toStdString();
        EXPECT_EQ(impreso, caso.impreso);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}
