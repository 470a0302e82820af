// The payment dialog: amounts entered in the grid and their rules, the
// finish, the card reader text, commissions, store gift cards and the
// suspended sale.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <filesystem>
#include <functional>
#include <iterator>

#include "DialogoPagos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Sql.h"
#include "support/EditoresAjenos.h"
#include "support/TeclasFoco.h"

using ui::testing::Script;

TEST_F(DialogoPagos, ChangeRulesAndTheFinish)
{
    Tenders("update pagos set max_ptje_cambio=10 where cod_pago='EFE'");
    struct Caso {
        double total;
        double efectivo1, efectivo2;
        QString aviso;   // empty: posted
    };
    const Caso casos[] = {
        {100, 60, 50, ""},
        {95, 60, 50, "EFECTIVO solo permite dar cambio hasta el 10.00%"},
        {100, 60, 0, "Falta por Pagar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        venta->DataGridVenta->EmptyDataSet();
        venta->LimpiaFormasPago();
        const QStringList antes = Posteos();
        Venta(c.total);
        Script script;
        int resultado = 0;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmPagos&>(d);
            forma.reset();
            QModelIndex i = f.ModeloPagos->index(Fila("EFE"), kColImporte);
            f.GridPagos->setCurrentIndex(i);
            f.ModeloPagos->setData(i, c.efectivo1);
            QTest::keyClick(f.GridPagos, Qt::Key_Return);
            if (c.efectivo2 > 0) {
                f.GridPagos->setCurrentIndex(f.ModeloPagos->index(Fila("EFE"), kColImporte));
                QTest::keyClick(f.GridPagos, Qt::Key_F8);
                const int nueva = venta->DataFormasPago->RecordCount() - 1;
                venta->DataFormasPago->SetRecNo(nueva + 1);
                i = f.ModeloPagos->index(venta->DataFormasPago->CurrentRow(), kColImporte);
                f.GridPagos->setCurrentIndex(i);
                f.ModeloPagos->setData(i, c.efectivo2);
                QTest::keyClick(f.GridPagos, Qt::Key_Return);
            }
            QTest::keyClick(f.GridPagos, Qt::Key_F3);
            if (f.isVisible()) {
                EXPECT_FALSE(c.aviso.isEmpty()) << "the dialog stayed open";
                f.MnuContinuarVentaClick();
            }
            return ui::testing::DialogResult;
        });
        if (!c.aviso.isEmpty())
            script.Modal(1);
        resultado = CobraOperacion(nullptr);
        if (c.aviso.isEmpty()) {
            EXPECT_EQ(resultado, 1);
            EXPECT_EQ(Posteos(), antes + QStringList({"TKT " + QString::number(c.total, 'f', 2)}));
            EXPECT_EQ(Avisos(script), QStringList());
        } else {
            EXPECT_EQ(resultado, 2);   // back to the sale through F2
            EXPECT_EQ(Posteos(), antes);
            EXPECT_EQ(Avisos(script), QStringList({c.aviso}));
        }
    }
}

// Amounts typed into the tender cells by the cashier, each ended by Enter
// with the window's events run between the keys: each cell is written once,
// by its own editor, and Enter goes down to the next tender.
TEST_F(DialogoPagos, AnAmountTypedIntoACellIsWrittenOnce)
{
    Venta(224.5);
    Script script;
    test::EditoresAjenos editores;
    Abre();
    QApplication::setActiveWindow(forma.get());
    const int efectivo = Fila("EFE");
    forma->GridPagos->setFocus();
    forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(efectivo, kColImporte));
    const auto teclea = [](std::initializer_list<Qt::Key> teclas) {
        for (Qt::Key k : teclas) {
            QTest::keyClick(QApplication::focusWidget(), k);
            QApplication::processEvents();
        }
    };
    teclea({Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_Return});
    EXPECT_EQ(Importe(efectivo), 200);
    const int tarjeta = Fila("BAN");
    EXPECT_EQ(forma->GridPagos->currentIndex(), forma->ModeloPagos->index(tarjeta, kColImporte));
    teclea({Qt::Key_2, Qt::Key_4, Qt::Key_Period, Qt::Key_5, Qt::Key_Return});
    EXPECT_EQ(Importe(tarjeta), 24.5);
    EXPECT_EQ(Importe(efectivo), 200);
    EXPECT_EQ(Avisos(script), QStringList());
}

TEST_F(DialogoPagos, TendersThatGiveNoChange)
{
    Venta(100);
    Script script;
    Abre();
    // typed above the rest: refused at once, back to 0
    script.Modal(1);
    Captura(Fila("BAN"), kColImporte, 150.0);
    EXPECT_EQ(Avisos(script), QStringList({"TARJETA BANCARIA no permite dar cambio"}));
    EXPECT_EQ(Importe(Fila("BAN")), 0);
    // two no-change rows that together pass the total are refused at the finish
    script.Clear();
    Paga("BAN", 50);
    venta->DataFormasPago->Locate("Sigla", "BAN");
    venta->AgregaFormaPago({}, {}, {}, {}, {}, {}, {}, 0, 0);
    venta->DataFormasPago->Last();
    venta->DataFormasPago->Edit();
    venta->DataFormasPago->FieldByName("CantPagada").SetAsFloat(50.02);
    venta->DataFormasPago->Post();
    venta->CalculaPagosVenta();
    script.Modal(1);
    EXPECT_FALSE(forma->ValidaFinPago());
    EXPECT_EQ(Avisos(script),
              QStringList({"Hay pagos que exceden el total, generando cambio no permitido"}));
    // equal to the total: accepted
    script.Clear();
    venta->DataFormasPago->Last();
    venta->DataFormasPago->Edit();
    venta->DataFormasPago->FieldByName("CantPagada").SetAsFloat(50);
    venta->DataFormasPago->Post();
    venta->CalculaPagosVenta();
    EXPECT_TRUE(forma->ValidaFinPago()) << Avisos(script).join("|").toStdString();
}

// An amount refused on a swiped card's row takes the card with it: no
// track or CVV is left behind a number that went.
TEST_F(DialogoPagos, ARefusedAmountTakesTheCardReadWithIt)
{
    Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
    Venta(100);
    Script script;
    Abre();
    const int tarjeta = Fila("BAN");
    Captura(tarjeta, kColImporte, 100.0);
    Captura(tarjeta, kColNumero, ";4111111111111111=2512101123?");
    ASSERT_EQ(Celda(tarjeta, "FormaLecturaTarjeta"), "S") << script.Report().toStdString();
    script.Modal(1);
    Captura(tarjeta, kColImporte, 150.0);
    EXPECT_EQ(Avisos(script), QStringList({"TARJETA BANCARIA no permite dar cambio"}));
    QStringList fila;
    for (const char* c : {"NumTarjeta", "FechaVence", "TrackDos", "CvvTrack", "FormaLecturaTarjeta"})
        fila << Celda(tarjeta, c);
    EXPECT_EQ(fila.join('|'), "||||");
    EXPECT_EQ(Importe(tarjeta), 0);
}

TEST_F(DialogoPagos, DailyLimitsCountTodaysUseOnTheServersDay)
{
    Venta(500);
    // the cut began yesterday: the day that counts is the server's
    gFechaHoraCorte = QDateTime::currentDateTime().addDays(-1);
    auto usos = [this](const QList<double>& importes) {
        Ejecuta("delete from cortes_detalle");
        int n = 0;
        for (double importe : importes)
            ASSERT_EQ(test::InsertaFila("cortes_detalle",
                                        {{"sucursal", "001"},
                                         {"fecha_hora_corte", QDateTime::currentDateTime().addDays(-1)},
                                         {"cajero_corte", "03"},
                                         {"id_movimiento", ++n},
                                         {"fecha_hora_movim", QDateTime::currentDateTime()},
                                         {"sigla_pago", "BAN"},
                                         {"sucursal_cliente", gSucursalClientes},
                                         {"importe_venta", importe}}),
                      "");
    };
    struct Caso {
        int cantidadDia;
        double importeDia;
        QList<double> hoy;
        double importe;
        QString aviso;   // empty: accepted
    };
    const Caso casos[] = {
        {2, 0, {10, 10}, 10, "Quedan 0 consumo(s)  ó  0.00 pagando con TARJETA BANCARIA"},
        {2, 0, {10}, 10, ""},
        {0, 1000, {800}, 300, "Quedan 0 consumo(s)  ó  200.00 pagando con TARJETA BANCARIA"},
        {0, 1000, {800}, 200, ""},
        {0, 0, {}, 10, "Esta operación no permite utilizar TARJETA BANCARIA"},
    };
    Script script;
    Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString() + " " + std::to_string(c.importe));
        Ejecuta("delete from pagos_restringidos");
        Ejecuta(QString("insert into pagos_restringidos values ('BAN','TKT',%1,%2)")
                    .arg(c.cantidadDia)
                    .arg(c.importeDia));
        usos(c.hoy);
        script.Clear();
        if (!c.aviso.isEmpty())
            script.Modal(1);
        Captura(Fila("BAN"), kColImporte, c.importe);
        EXPECT_EQ(Avisos(script), c.aviso.isEmpty() ? QStringList() : QStringList({c.aviso}));
        EXPECT_EQ(Importe(Fila("BAN")), c.aviso.isEmpty() ? c.importe : 0);
        Captura(Fila("BAN"), kColImporte, 0.0);
    }
}

TEST_F(DialogoPagos, CardReaderTextInBothKeyboardLayouts)
{
    for (const QString& texto : {QStringLiteral(";4111111111111111=2512101123?"),
                                 QString::fromUtf8("ñ4111111111111111¡2512101123?")}) {
        SCOPED_TRACE(texto.toStdString());
        TLecturaTarjeta l;
        ASSERT_TRUE(InterpretaTarjeta(texto, l));
        EXPECT_EQ(l.numero, "4111111111111111");
        EXPECT_EQ(l.vence, "1225");
        EXPECT_EQ(l.cvv, "101123");
    }
    TLecturaTarjeta l;
    EXPECT_FALSE(InterpretaTarjeta("4111111111111111", l));

    Venta(100);
    Script script;
    Abre();
    venta->DataFormasPago->Locate("Sigla", "BAN");
    forma->LeeTarjeta(";4111111111111111=2512101123?");
    EXPECT_EQ(Celda(Fila("BAN"), "NumTarjeta"), "4111111111111111");
    EXPECT_EQ(Celda(Fila("BAN"), "FechaVence"), "1225");
    EXPECT_EQ(Celda(Fila("BAN"), "CvvTrack"), "101123");
    EXPECT_EQ(Celda(Fila("BAN"), "FormaLecturaTarjeta"), "S");
}

TEST_F(DialogoPagos, KeyedCardNumberAuditKeepsOnlyTheLastDigits)
{
    Ejecuta("update fun_funciones set registra_auditoria='S' where id_funcion=13");
    Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
    Venta(100);
    Script script;
    Abre();
    Captura(Fila("BAN"), kColImporte, 100.0);
    gDatosAuditoria.clear();
    QString visto;
    // the right is given; what it would audit is read while it asks
    Ejecuta("update fun_funciones set con_clave='S' where id_funcion=13");
    script.Modal([&](QDialog&) {
        visto = gDatosAuditoria;
        return 0;
    });
    Captura(Fila("BAN"), kColNumero, "4111111111111111");
    EXPECT_EQ(visto, "$ 100.00 tarjeta **1111");
    EXPECT_FALSE(visto.contains("41111111"));
    EXPECT_EQ(Celda(Fila("BAN"), "NumTarjeta"), "");   // refused: the number goes
}

// A card read into the number cell (a keyboard reader types its track
// there), then another number keyed over it: from then on the row is a
// keyed card. The swiped card's expiry and track go, and right 13 is asked
// and audited: refused, the number goes too; granted, the keyed number
// stays alone. A cashier without the right cannot pass another's number
// under a swipe.
TEST_F(DialogoPagos, ANumberKeyedOverASwipedCardIsAKeyedCard)
{
    Ejecuta("update fun_funciones set con_clave='S', registra_auditoria='S' where id_funcion=13");
    Ejecuta("update fun_usuarios set clave_secreta=" + data::Quote(CifraClaveUsuario("CAJA3")) +
            ", estatus='A', intentos_uso_clave=0, fecha_expira='2099-12-31', grupo='' where clave_usuario='03'");
    Ejecuta("delete from fun_derechos where grupo_usuario='U' and clave='03'");
    Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values "
            "('U','03',13,'S','N')");
    Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
    Venta(100);
    Abre();
    const int tarjeta = Fila("BAN");
    // a cell of the card row typed by keys, each key's events run, then
    // Enter; the row is reached from the cash row by Down, as by the cashier
    const auto celda = [&](int columna, const QString& texto) {
        QApplication::setActiveWindow(forma.get());
        forma->GridPagos->setFocus();
        forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(Fila("EFE"), columna));
        test::Tecla(Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(forma->GridPagos->currentIndex(), forma->ModeloPagos->index(tarjeta, columna));
        for (const QChar c : texto) {
            test::Teclea(QString(c));
            QApplication::processEvents();
        }
        test::Tecla(Qt::Key_Return);
        QApplication::processEvents();
    };
    const auto fila = [&] {
        QStringList r;
        for (const char* c : {"NumTarjeta", "FechaVence", "TrackDos", "CvvTrack", "FormaLecturaTarjeta"})
            r << Celda(tarjeta, c);
        return r.join('|');
    };
    {
        Script script;
        celda(kColImporte, "100");
        ASSERT_EQ(Importe(tarjeta), 100) << script.Report().toStdString();
    }
    for (const bool concede : {false, true}) {
        SCOPED_TRACE(concede ? "granted" : "refused");
        Ejecuta("delete from auditoria");
        Script script;
        celda(kColNumero, ";4111111111111111=2512101123?");   // the reader's swipe: nothing asked
        ASSERT_EQ(fila(), QString::fromUtf8("4111111111111111|1225|4111111111111111¿2512101123|101123|S"))
            << script.Report().toStdString();
        ASSERT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        if (concede)
            script.Modal([](QDialog& d) {
                auto* p = qobject_cast<TFrmIdentificacion*>(&d);
                if (!p)
                    return 0;
                if (p->CmbUsuarios->isEnabled())
                    p->CmbUsuarios->setEditText("03");
                QTest::keyClicks(p->EdtContrasena, "CAJA3");
                QTest::mouseClick(p->BitAceptar, Qt::LeftButton);
                return ui::testing::DialogResult;
            });
        else
            script.Modal(0);
        celda(kColNumero, "5500000000000004");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        if (concede) {
            EXPECT_EQ(fila(), "5500000000000004||||K");
            EXPECT_EQ(test::Valor("select group_concat(datos) from auditoria where id_funcion=13").toString(),
                      "$ 100.00 tarjeta **0004");
        } else {
            EXPECT_EQ(fila(), "||||");
            EXPECT_EQ(test::Valor("select count(*) from auditoria where id_funcion=13").toInt(), 0);
        }
        EXPECT_DOUBLE_EQ(Importe(tarjeta), 100);
    }
}

// The check of a cell left while a window of its own was up (right 13's
// password, refused) waits for that window and runs as it goes: never at a
// moment the clock picks. The card swiped at once into the same cell, with
// time passing between the reader's keys, is read whole, as a swipe.
TEST_F(DialogoPagos, ACheckThatWaitedForAWindowNeverCutsTheNextTyping)
{
    Ejecuta("update fun_funciones set con_clave='S' where id_funcion=13");
    Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
    Venta(100);
    Abre();
    const int tarjeta = Fila("BAN");
    const auto teclea = [](const QString& texto) {
        for (const QChar c : texto) {
            test::Teclea(QString(c));
            QApplication::processEvents();
        }
    };
    const auto enLaTarjeta = [&](int columna) {
        QApplication::setActiveWindow(forma.get());
        forma->GridPagos->setFocus();
        forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(Fila("EFE"), columna));
        test::Tecla(Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(forma->GridPagos->currentIndex(), forma->ModeloPagos->index(tarjeta, columna));
    };
    Script script;
    enLaTarjeta(kColImporte);
    teclea("100");
    test::Tecla(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Importe(tarjeta), 100) << script.Report().toStdString();
    script.Modal(0);   // right 13 refused
    enLaTarjeta(kColNumero);
    teclea("5500000000000004");
    test::Tecla(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(Celda(tarjeta, "NumTarjeta"), "");
    // the reader's keys, the clock running between them
    enLaTarjeta(kColNumero);
    const QString pasada = ";4111111111111111=2512101123?";
    teclea(pasada.left(1));
    QThread::msleep(60);
    QApplication::processEvents();
    teclea(pasada.mid(1));
    test::Tecla(Qt::Key_Return);
    QApplication::processEvents();
    QStringList fila;
    for (const char* c : {"NumTarjeta", "FechaVence", "CvvTrack", "FormaLecturaTarjeta"})
        fila << Celda(tarjeta, c);
    EXPECT_EQ(fila.join('|'), "4111111111111111|1225|101123|S");
    EXPECT_TRUE(script.Records().size() == 1) << script.Report().toStdString();
    EXPECT_DOUBLE_EQ(Importe(tarjeta), 100);
}

// The number cell left by the mouse, not by Enter: a click on another row,
// on the row's "Vence" or "Importe", and Tab, over a swiped card and over a
// row never swiped. Each time the number typed is a keyed card: right 13
// is asked and audited, and the swiped card's expiry, track and CVV go;
// refused, the number goes with all it carried.
TEST_F(DialogoPagos, ANumberKeyedAsksRightThirteenHoweverItsCellIsLeft)
{
    Ejecuta("update fun_funciones set con_clave='S', registra_auditoria='S' where id_funcion=13");
    Ejecuta("update fun_usuarios set clave_secreta=" + data::Quote(CifraClaveUsuario("CAJA3")) +
            ", estatus='A', intentos_uso_clave=0, fecha_expira='2099-12-31', grupo='' where clave_usuario='03'");
    Ejecuta("delete from fun_derechos where grupo_usuario='U' and clave='03'");
    Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values "
            "('U','03',13,'S','N')");
    Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
    Venta(100);
    Abre();
    QApplication::setActiveWindow(forma.get());
    const int tarjeta = Fila("BAN"), efectivo = Fila("EFE");
    // the card row's cell reached from the cash row by Down, as by the
    // cashier, then typed key by key
    const auto teclea = [&](int columna, const QString& texto) {
        QApplication::setActiveWindow(forma.get());
        forma->GridPagos->setFocus();
        forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(efectivo, columna));
        test::Tecla(Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(forma->GridPagos->currentIndex(), forma->ModeloPagos->index(tarjeta, columna));
        for (const QChar c : texto) {
            test::Teclea(QString(c));
            QApplication::processEvents();
        }
    };
    const auto clic = [&](int fila, int columna) {
        QWidget* vista = forma->GridPagos->viewport();
        const QRect r = forma->GridPagos->visualRect(forma->ModeloPagos->index(fila, columna));
        QTest::mouseClick(vista, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        QApplication::processEvents();
    };
    const auto fila = [&] {
        QStringList r;
        for (const char* c : {"NumTarjeta", "FechaVence", "TrackDos", "CvvTrack", "FormaLecturaTarjeta"})
            r << Celda(tarjeta, c);
        return r.join('|');
    };
    {
        Script script;
        teclea(kColImporte, "100");
        test::Tecla(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(Importe(tarjeta), 100) << script.Report().toStdString();
    }
    const auto concede = [](QDialog& d) {
        auto* p = qobject_cast<TFrmIdentificacion*>(&d);
        if (!p)
            return 0;
        p->CmbUsuarios->setEditText("03");
        QTest::keyClicks(p->EdtContrasena, "CAJA3");
        QTest::mouseClick(p->BitAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    };
    struct Caso {
        const char* como;
        bool pasada;   // a card swiped first
        bool concede;
        std::function<void()> sale;
    };
    const Caso casos[] = {
        {"clic en otra fila", true, true, [&] { clic(efectivo, kColImporte); }},
        {"clic en Vence", true, true, [&] { clic(tarjeta, kColVence); }},
        {"clic en Importe", true, false, [&] { clic(tarjeta, kColImporte); }},
        {"Tab", true, true, [&] { test::Tecla(Qt::Key_Tab); QApplication::processEvents(); }},
        {"clic en otra fila, sin pasar la tarjeta", false, true, [&] { clic(efectivo, kColImporte); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        Ejecuta("delete from auditoria");
        Script script;
        if (c.pasada) {
            teclea(kColNumero, ";4111111111111111=2512101123?");   // the reader's swipe: nothing asked
            test::Tecla(Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(fila(), QString::fromUtf8("4111111111111111|1225|4111111111111111¿2512101123|101123|S"))
                << script.Report().toStdString();
        } else {
            data::DataSet& fp = *venta->DataFormasPago;
            fp.SetRecNo(tarjeta + 1);
            fp.Edit();
            for (const char* campo : {"NumTarjeta", "FechaVence", "TrackDos", "CvvTrack", "FormaLecturaTarjeta",
                                      "QuienAutorizo"})
                fp.FieldByName(campo).SetAsString(QString());
            fp.Post();
        }
        ASSERT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        if (c.concede)
            script.Modal(concede);
        else
            script.Modal(0);
        teclea(kColNumero, "5500000000000004");
        c.sale();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        if (c.concede) {
            EXPECT_EQ(fila(), "5500000000000004||||K");
            EXPECT_EQ(test::Valor("select group_concat(datos) from auditoria where id_funcion=13").toString(),
                      "$ 100.00 tarjeta **0004");
        } else {
            EXPECT_EQ(fila(), "||||");
            EXPECT_EQ(test::Valor("select count(*) from auditoria where id_funcion=13").toInt(), 0);
        }
        EXPECT_DOUBLE_EQ(Importe(tarjeta), 100);
    }
}

// A keyed card's cut row names who granted right 13, the cashier's own
// rows the cashier.
// The same after resuming a sale suspended by an older version, whose
// tenders' file has no such field: the tenders keep their own fields.
TEST_F(DialogoPagos, TheCutNamesWhoLetTheCardBeKeyed)
{
    for (const bool reanudada : {false, true}) {
        SCOPED_TRACE(reanudada ? "tras reanudar un archivo sin el campo" : "venta nueva");
        Ejecuta("delete from cortes_detalle");
        if (reanudada) {
            // the file as an older till wrote it: every field but QuienAutorizo
            data::DataSet vieja;
            for (const data::FieldDef& def : venta->DataFormasPago->FieldDefs())
                if (def.name != "QuienAutorizo")
                    vieja.AddFieldDef(def);
            ASSERT_TRUE(vieja.CreateDataSet());
            ASSERT_TRUE(vieja.Append());
            vieja.FieldByName("Sigla").SetAsString("EFE");
            ASSERT_TRUE(vieja.Post());
            const QString archivo = captura + "DMFormasPago.viejo";
            ASSERT_TRUE(vieja.SaveToFile(archivo)) << vieja.LastError().toStdString();
            ASSERT_TRUE(venta->DataFormasPago->LoadFromFile(archivo))
                << venta->DataFormasPago->LastError().toStdString();
            EXPECT_NE(venta->DataFormasPago->FindField("QuienAutorizo"), nullptr);
            QFile::remove(archivo);
        }
        Ejecuta("update fun_funciones set con_clave='S' where id_funcion=13");
        Ejecuta("delete from fun_usuarios where clave_usuario='20'");
        Ejecuta("insert into fun_usuarios (clave_usuario, nombre, estatus, grupo, clave_secreta, "
                "intentos_uso_clave, fecha_expira) values ('20', 'JEFE', 'A', '', " +
                data::Quote(CifraClaveUsuario("JEFE1")) + ", 0, '2099-12-31')");
        Ejecuta("delete from fun_derechos where grupo_usuario='U' and clave='20'");
        Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values "
                "('U','20',13,'S','N')");
        Tenders("update pagos set pide_numero_doc='S' where cod_pago='BAN'");
        Venta(100);
        Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmPagos&>(d);
            QApplication::setActiveWindow(&f);
            const int efectivo = Fila("EFE"), tarjeta = Fila("BAN");
            // a cell typed by keys; the card row reached from the cash row by Down
            const auto teclea = [&](int fila, int columna, const QString& texto) {
                QApplication::setActiveWindow(&f);
                f.GridPagos->setFocus();
                f.GridPagos->setCurrentIndex(f.ModeloPagos->index(efectivo, columna));
                if (fila != efectivo)
                    test::Tecla(Qt::Key_Down);
                QApplication::processEvents();
                EXPECT_EQ(f.GridPagos->currentIndex(), f.ModeloPagos->index(fila, columna));
                for (const QChar c : texto) {
                    test::Teclea(QString(c));
                    QApplication::processEvents();
                }
                test::Tecla(Qt::Key_Return);
                QApplication::processEvents();
            };
            teclea(efectivo, kColImporte, "40");
            teclea(tarjeta, kColImporte, "60");
            teclea(tarjeta, kColNumero, "5500000000000004");
            EXPECT_EQ(Celda(tarjeta, "FormaLecturaTarjeta"), "K");
            QApplication::setActiveWindow(&f);
            f.GridPagos->setFocus();
            QTest::keyClick(f.GridPagos, Qt::Key_F3);
            return ui::testing::DialogResult;
        });
        script.Modal([](QDialog& d) {
            auto* p = qobject_cast<TFrmIdentificacion*>(&d);
            if (!p)
                return 0;
            p->CmbUsuarios->setEditText("20");
            QTest::keyClicks(p->EdtContrasena, "JEFE1");
            QTest::mouseClick(p->BitAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_EQ(CobraOperacion(nullptr), 1) << script.Report().toStdString();
        EXPECT_EQ(test::Valor("select group_concat(concat(trim(sigla_pago), ' ', trim(quien_autorizo)) "
                              "order by sigla_pago) from cortes_detalle where id_movimiento<>0")
                      .toString(),
                  "BAN 20,EFE 03");
    }
}

TEST_F(DialogoPagos, BankCommissionLineAndTheRestInAForeignTender)
{
    Tenders("update pagos set comision_bancaria=3 where cod_pago='BAN'");
    Ejecuta("delete from articulos_maestro where cod_articulo='BAN'");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "BAN"},
                                                      {"descripcion_corta", "COMISION BANCARIA"},
                                                      {"cod_iva", "E"}}),
              "");
    Venta(300);
    Script script;
    Abre();
    auto lineaComision = [this]() -> double {
        data::DataSet& g = *venta->DataGridVenta;
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("Codigo").AsString() == "BAN")
                return g.FieldByName("Precio").AsFloat();
        return -1;
    };
    const struct {
        double tecleado, comision, importe;
    } casos[] = {{100, 3, 103}, {200, 6, 206}, {0, -1, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Captura(Fila("BAN"), kColImporte, c.tecleado);
        EXPECT_DOUBLE_EQ(lineaComision(), c.comision);
        EXPECT_DOUBLE_EQ(Importe(Fila("BAN")), c.importe);
    }
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 1);
    EXPECT_EQ(Avisos(script), QStringList());

    // F7 on a dollar tender at 20 with 100 to pay puts 5.00
    forma.reset();
    venta->DataGridVenta->EmptyDataSet();
    Ejecuta("delete from pagos where cod_pago='DOL'");
    Tenders("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, tipo_cambio,"
            " tipo_pago, limite_pago) values ('DOL','DOLARES',2,'S',20,'N',50000)");
    Venta(100);
    Abre();
    forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(Fila("DOL"), kColImporte));
    forma->MnuTransfiereRestoPorPagarClick();
    EXPECT_DOUBLE_EQ(Importe(Fila("DOL")), 5.0);
    EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("RestaPorPagar").AsFloat(), 0);
}

// F7 on a points tender (a point is worth a peso) pays the rest of a sale of
// 94.00, the 20 typed into the row counted as not yet paid, up to the value
// of the points the other rows leave. The back office's tender (redeems
// points, no "-1" in PuntosOtorga) is refused for more than the points and
// keeps the 20 typed.
TEST_F(DialogoPagos, TheRestOnAPointsTenderPaysUpToThePointsLeft)
{
    const QString generales = test::Valor("select concat(pesos_x_puntos,'|',puntos_minimos,'|',"
                                          "id_tarjeta_cf_valida) from generales")
                                  .toString();
    struct Restaura {
        QStringList g;
        ~Restaura()
        {
            if (g.size() == 3)
                test::Exec("update generales set forma_asignar_puntos_cf='', pesos_x_puntos=" +
                           data::Quote(g[0]) + ", puntos_minimos=" + data::Quote(g[1]) +
                           ", id_tarjeta_cf_valida=" + data::Quote(g[2]));
        }
    } restaura{generales.split('|')};
    Ejecuta("update generales set forma_asignar_puntos_cf='I', pesos_x_puntos='1', "
            "puntos_minimos=0, id_tarjeta_cf_valida=''");
    ASSERT_TRUE(dm->CargaGenerales());
    struct Caso {
        const char* tender;
        int puntos;
        double otroPago;   // typed first into the other points tender
        double esperado;
        double resta;
        QStringList avisos;
    };
    const Caso casos[] = {
        {"PTS", 234, 0, 94, 0, {}},
        {"PTS", 75, 0, 75, 19, {}},
        {"PTS", 75, 30, 45, 19, {}},
        {"RPT", 75, 0, 20, 74, {"Solo quedan 75 puntos disponibles"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tender) + " " + std::to_string(c.puntos) + " " +
                     std::to_string(c.otroPago));
        Ejecuta("delete from clientes where numero_cliente=904");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 904},
                                                 {"sucursal", "001"},
                                                 {"nombre", "CLIENTE CON PUNTOS"},
                                                 {"tarjeta_cf", "9000123"},
                                                 {"status_tarjeta_cf", "A"},
                                                 {"puntos_acumulados", c.puntos},
                                                 {"puntos_utilizados", 0}}),
                  "");
        Ejecuta("delete from pagos where cod_pago in ('PTS','PT2','RPT')");
        Tenders("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
                "tipo_cambio, tipo_pago, limite_pago, puntos_otorga, redime_puntos) values "
                "('PTS','PUNTOS',3,'N',1,'N',50000,'-1','S'), "
                "('PT2','PUNTOS DOS',4,'N',1,'N',50000,'-1','S'), "
                "('RPT','REDIMIR PUNTOS',5,'N',1,'N',50000,'','S')");
        venta->DataGridVenta->EmptyDataSet();
        FijaEncabezado("NumeroCliente", 904);
        FijaEncabezado("SucursalCliente", "001");
        Venta(94);
        Script script;
        for (int i = 0; i < c.avisos.size(); ++i)
            script.Modal(1);
        Abre();
        QApplication::setActiveWindow(forma.get());
        if (c.otroPago > 0)
            Captura(Fila("PT2"), kColImporte, c.otroPago);
        const int fila = Fila(c.tender);
        Captura(fila, kColImporte, 20.0);
        ASSERT_DOUBLE_EQ(Importe(fila), 20.0);
        forma->GridPagos->setFocus();
        forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(fila, kColImporte));
        venta->DataFormasPago->SetRecNo(fila + 1);
        QTest::keyClick(forma->GridPagos, Qt::Key_F7);
        EXPECT_DOUBLE_EQ(Importe(fila), c.esperado);
        EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("RestaPorPagar").AsFloat(), c.resta);
        EXPECT_EQ(Avisos(script), c.avisos);
        forma.reset();
    }
}

// 20 typed into a points tender of a sale without a customer, then F7: the
// typed amount is refused as any committed amount is, and F7 stops there
// instead of refusing the same row a second time.
TEST_F(DialogoPagos, F7AfterATypedAmountThatIsRefusedSaysSoOnce)
{
    Ejecuta("delete from pagos where cod_pago='PTS'");
    Tenders("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
            "tipo_cambio, tipo_pago, limite_pago, puntos_otorga, redime_puntos) values "
            "('PTS','PUNTOS',3,'N',1,'N',50000,'-1','S')");
    venta->DataGridVenta->EmptyDataSet();
    FijaEncabezado("NumeroCliente", 0);
    Venta(94);
    Script script;
    script.Modal(1);
    Abre();
    QApplication::setActiveWindow(forma.get());
    const int fila = Fila("PTS");
    forma->GridPagos->setFocus();
    forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(fila, kColImporte));
    venta->DataFormasPago->SetRecNo(fila + 1);
    forma->GridPagos->edit(forma->ModeloPagos->index(fila, kColImporte));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, forma->GridPagos);
    QTest::keyClicks(editor, "20");
    QTest::keyClick(editor, Qt::Key_F7);
    EXPECT_EQ(Avisos(script), QStringList{"Cliente indefinido para utilizar esta forma de pago"});
    EXPECT_DOUBLE_EQ(Importe(fila), 0);
    EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("RestaPorPagar").AsFloat(), 94);
}

TEST_F(DialogoPagos, RedeemedLocalGiftCardStopsTheFinish)
{
    Tenders("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, tipo_pago,"
            " tipo_cambio, limite_pago, pide_numero_doc, num_digitos_doc) values "
            "('TRL','TARJETA REGALO',3,'N','L',1,50000,'S',13)");
    Ejecuta("delete from tarjetas_regalo");
    Ejecuta("insert into tarjetas_regalo (sucursal_genera, id_tarjeta, id_movimiento_genera, "
            "id_movimiento_canjea) values ('001', 42, 7, 9)");
    Venta(100);
    Paga("TRL", 100, {{"NumTarjeta", "0010000000042"}});
    Totaliza();
    Script script;
    Abre();
    script.Modal(1);
    EXPECT_FALSE(forma->ValidaFinPago());
    EXPECT_EQ(Avisos(script), QStringList({"Tarjeta de Regalo 0010000000042 ya utilizada"}));
    // a card still unused passes
    Ejecuta("update tarjetas_regalo set id_movimiento_canjea=0");
    script.Clear();
    EXPECT_TRUE(forma->ValidaFinPago()) << Avisos(script).join("|").toStdString();
}

TEST_F(DialogoPagos, SuspendedSaleRowAndPrivateFilesWithoutTheTrack)
{
    gCopiasReciboVentaPendiente = 0;
    Venta(100);
    Paga("BAN", 40, {{"TrackDos", "4111111111111111=2512"}, {"CvvTrack", "101123"},
                     {"NumTarjeta", "4111111111111111"}});
    Totaliza();
    const QStringList nombres{"DMVenta.1", "DMGridVenta.1", "DMFormasPago.1", "DMGridComponentes.1",
                              "DMTaxVenta.1", "DMTerminaOrden.1", "DMSeriesAsignadas.1",
                              "DMSeriesDisponibles.1"};
    {
        // a failure at the fifth file: no row, no file, the dialog open
        Script script;
        Abre();
        venta->DataTaxVenta->Close();
        venta->DataTaxVenta->BeforeOpen = [](data::DataSet& d) { d.Abort("Disco lleno"); };
        script.Modal(1);
        forma->MnuVentaPendienteClick();
        EXPECT_TRUE(forma->isVisible());
        EXPECT_EQ(Avisos(script).size(), 1);
        EXPECT_EQ(test::Valor("select count(*) from ventas_pendientes").toInt(), 0);
        EXPECT_EQ(QDir(captura).entryList({"*DM*"}, QDir::Files), QStringList());
        EXPECT_EQ(Avisos(script), QStringList({"Disco lleno"}));
        venta->DataTaxVenta->BeforeOpen = nullptr;
        ASSERT_TRUE(venta->DataTaxVenta->Open());
        ASSERT_TRUE(CargaImpuestos());
    }
    Script script;
    int resultado = 0;
    script.Modal([&](QDialog& d) {
        static_cast<TFrmPagos&>(d).MnuVentaPendienteClick();
        return ui::testing::DialogResult;
    });
    forma.reset();
    TFrmPagos f;
    resultado = f.ShowModal();
    EXPECT_EQ(resultado, 1) << script.Report().toStdString();
    EXPECT_EQ(f.ModoCierre(), 'P');
    ASSERT_EQ(test::Valor("select count(*) from ventas_pendientes where id_caja=1 and cajero='03'").toInt(), 1);
    const QDateTime fechaHora = test::Valor("select fecha_hora from ventas_pendientes").toDateTime();
    EXPECT_DOUBLE_EQ(test::Valor("select TotalVenta from ventas_pendientes").toDouble(), 100);
    const QString base = captura + fechaHora.toString("yyyyMMddhhmmss") + "03";
    for (const QString& n : nombres) {
        SCOPED_TRACE(n.toStdString());
        QFileInfo info(base + n);
        ASSERT_TRUE(info.exists());
        namespace fs = std::filesystem;
        EXPECT_EQ(fs::status((base + n).toStdString()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(QDir(captura).entryList({"*.tmp"}, QDir::Files), QStringList());
    QFile pagosGuardados(base + "DMFormasPago.1");
    ASSERT_TRUE(pagosGuardados.open(QIODevice::ReadOnly));
    const QByteArray bytes = pagosGuardados.readAll();
    EXPECT_FALSE(bytes.contains("101123"));
    EXPECT_FALSE(bytes.contains("=2512"));
    // the sale window's reader loads them back whole
    data::DataSet copia;
    ASSERT_TRUE(copia.LoadFromFile(base + "DMFormasPago.1"));
    ASSERT_TRUE(copia.Locate("Sigla", "BAN"));
    EXPECT_DOUBLE_EQ(copia.FieldByName("CantPagada").AsFloat(), 40);
    EXPECT_EQ(copia.FieldByName("NumTarjeta").AsString(), "4111111111111111");
}

// Whatever is typed into the discount boxes stays as typed: a text that is
// no number ("1e3" was taken as 13 and asked for as a rebate over the
// allowed) is refused as the box is left, the sale keeps its value and the
// box the text; Esc drops it and the box shows the sale's value again.
TEST_F(DialogoPagos, TheEndOfSaleDiscountBoxesKeepWhatIsTypedAndRefuseNoNumber)
{
    // the rebate's and the discount's authorizations would be asked by password
    Ejecuta("delete from fun_funciones where id_funcion in (8,9)");
    for (int f : {8, 9})
        Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                        "registra_auditoria) values (%1, 'funcion %1', 'S', 'N')")
                    .arg(f));
    Venta(100);
    Abre();
    for (QLineEdit* caja : {forma->DBBonifica, forma->DBDescuento}) {
        // no number: the refusal names the box as the user reads it
        const QString noNumero = QString::fromUtf8("Valor numerico invalido en ") +
                                 (caja == forma->DBBonifica ? QString::fromUtf8("Bonificación") : "Descuento");
        const struct {
            const char* texto;
            QString aviso;
        } casos[] = {
            {"1e3", noNumero},
            {"nan", noNumero},
            {"-inf", noNumero},
            {"1,0.5x", noNumero},
            {"-5", caja == forma->DBBonifica ? "La bonificación no puede ser negativa"
                                             : "El descuento no puede ser negativo"},
        };
        for (const auto& [texto, aviso] : casos) {
            SCOPED_TRACE(caja->objectName().toStdString() + " " + texto);
            Script script;
            script.Modal(1);   // the notice; an authorization would be one more
            QApplication::setActiveWindow(forma.get());
            caja->setFocus();
            caja->selectAll();
            test::Teclea(texto);
            EXPECT_EQ(caja->text(), QString(texto));
            test::Tecla(Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(Avisos(script), QStringList{aviso}) << script.Report().toStdString();
            EXPECT_EQ(caja->text(), QString(texto));
            EXPECT_EQ(forma->focusWidget(), caja);
            EXPECT_EQ(venta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat(), 0);
            EXPECT_EQ(venta->DataVenta->FieldByName("BonificaFinVenta").AsFloat(), 0);
            EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("Total").AsFloat(), 100);
            QApplication::setActiveWindow(forma.get());   // the notice gone, the dialog has the keys
            test::Tecla(Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_EQ(caja->text(), "0.00");
            EXPECT_EQ(test::Foco(), "GridPagos");
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        }
    }
}

// A text refused once is refused again each time its box is left (Enter,
// Tab, Shift+Tab, a click on the other box), never let pass because it was
// not typed again.
TEST_F(DialogoPagos, ARefusedRebateIsRefusedEachTimeItsBoxIsLeft)
{
    Venta(100);
    Abre();
    QLineEdit* caja = forma->DBBonifica;
    Script script;
    QApplication::setActiveWindow(forma.get());
    caja->setFocus();
    caja->selectAll();
    test::Teclea("1e3");
    const std::function<void()> salidas[] = {
        [] { test::Tecla(Qt::Key_Return); },
        [] { test::Tecla(Qt::Key_Tab); },
        [] { test::Tecla(Qt::Key_Backtab, Qt::ShiftModifier); },
        [this] { QTest::mouseClick(forma->DBDescuento, Qt::LeftButton); },
    };
    for (size_t i = 0; i < std::size(salidas); ++i) {
        SCOPED_TRACE(i);
        script.Modal(1);
        QApplication::setActiveWindow(forma.get());
        salidas[i]();
        QApplication::processEvents();
        EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("Valor numerico invalido en Bonificación")})
            << script.Report().toStdString();
        EXPECT_EQ(caja->text(), "1e3");
        EXPECT_EQ(forma->focusWidget(), caja);
        EXPECT_EQ(venta->DataVenta->FieldByName("BonificaFinVenta").AsFloat(), 0);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        script.Clear();
    }
}

// The end-of-sale discount and rebate read what is typed by the one rule: a
// comma only groups thousands ("1,250" was 1.25); a text that is no number
// is refused, the sale keeps its value and the box what was typed.
TEST_F(DialogoPagos, TheEndOfSaleDiscountReadsATypedNumberByTheOneRule)
{
    // the discount's and the rebate's authorizations, without a password
    Ejecuta("delete from fun_funciones where id_funcion in (8,9)");
    for (int f : {8, 9})
        Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                        "registra_auditoria) values (%1, 'funcion %1', 'N', 'N')")
                    .arg(f));
    Venta(2000);
    Script script;
    Abre();
    const struct {
        QLineEdit* TFrmPagos::*caja;
        const char* texto;
        double bonifica;   // -1: refused
    } casos[] = {
        {&TFrmPagos::DBBonifica, "1,250", 1250},
        {&TFrmPagos::DBBonifica, "12.5", 12.5},
        {&TFrmPagos::DBBonifica, "12,5", -1},
        {&TFrmPagos::DBDescuento, "1,2", -1},
        {&TFrmPagos::DBBonifica, ",5", -1},
        {&TFrmPagos::DBBonifica, "1e3", -1},   // never 13
    };
    double antes = 0;
    for (const auto& c : casos) {
        QLineEdit* caja = (*forma).*c.caja;
        SCOPED_TRACE(caja->objectName().toStdString() + " " + c.texto);
        if (c.bonifica < 0)
            script.Modal(1);
        QApplication::setActiveWindow(forma.get());
        caja->setFocus();
        caja->selectAll();
        test::Teclea(c.texto);
        ASSERT_EQ(caja->text(), QString(c.texto));
        test::Tecla(Qt::Key_Return);
        const double bonifica = venta->DataVenta->FieldByName("BonificaFinVenta").AsFloat();
        if (c.bonifica < 0) {
            const QString nombre =
                c.caja == &TFrmPagos::DBBonifica ? QString::fromUtf8("Bonificación") : QString("Descuento");
            EXPECT_EQ(Avisos(script), QStringList{"Valor numerico invalido en " + nombre});
            EXPECT_DOUBLE_EQ(bonifica, antes);
            EXPECT_EQ(forma->focusWidget(), caja);   // the notice leaves no active window
            EXPECT_EQ(caja->text(), QString(c.texto));   // to be corrected
            QApplication::setActiveWindow(forma.get());
            test::Tecla(Qt::Key_Escape);                 // dropped
            EXPECT_EQ(test::Foco(), "GridPagos");
        } else {
            EXPECT_EQ(Avisos(script), QStringList());
            EXPECT_DOUBLE_EQ(bonifica, c.bonifica);
            EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("Total").AsFloat(), 2000 - c.bonifica);
            antes = bonifica;
        }
        EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat(), 0);
        script.Clear();
    }
}

// The end-of-sale discount boxes: Enter and Tab go on to the rebate,
// Shift+Tab comes back, Esc returns to the grid, or to F3 in a quotation.
TEST_F(DialogoPagos, TheDiscountBoxesMoveByKeysAndEscReturns)
{
    Venta(100);
    Script script;
    for (const char* operacion : {"V", "C"}) {
        SCOPED_TRACE(operacion);
        Ejecuta(QString("update movimientos_tipos set tipo_de_operacion='%1' where codigo_movimiento='TKT'")
                    .arg(operacion));
        ASSERT_TRUE(BuscaTipoMovimiento("TKT"));
        const QString salida = QString(operacion) == "C" ? "BtnTotal" : "GridPagos";
        const struct {
            const char* desde;
            int tecla;
            Qt::KeyboardModifiers mod;
            QString hacia;
        } casos[] = {
            {"DBDescuento", Qt::Key_Return, {}, "DBBonifica"},
            {"DBDescuento", Qt::Key_Tab, {}, "DBBonifica"},
            {"DBBonifica", Qt::Key_Backtab, Qt::ShiftModifier, "DBDescuento"},
            {"DBDescuento", Qt::Key_Escape, {}, salida},
            {"DBBonifica", Qt::Key_Escape, {}, salida},
        };
        Abre();
        QApplication::setActiveWindow(forma.get());
        for (const auto& c : casos) {
            SCOPED_TRACE(QString("%1 %2").arg(c.desde).arg(c.tecla).toStdString());
            forma->findChild<QWidget*>(c.desde)->setFocus(Qt::OtherFocusReason);
            test::Tecla(c.tecla, c.mod);
            QApplication::processEvents();
            EXPECT_EQ(test::Foco(), c.hacia);
        }
        forma.reset();
    }
    Ejecuta("update movimientos_tipos set tipo_de_operacion='V' where codigo_movimiento='TKT'");
    ASSERT_TRUE(BuscaTipoMovimiento("TKT"));
    EXPECT_EQ(Avisos(script), QStringList());
}

// The end-of-sale discount and rebate are one entry: the key of function 10
// is asked as the focus comes into them from elsewhere, not again as it
// goes from one box to the other (Enter, Tab, Shift+Tab or a click). Asked
// again, it was refused (or answered) at each move, and a refusal threw the
// cashier out to the grid with the rebate half typed.
TEST_F(DialogoPagos, TheDiscountKeyIsAskedOnceForBothBoxes)
{
    ASSERT_EQ(test::SiembraFuncion(10, "Autoriza descuentos fin venta", false, false), "");
    Ejecuta("delete from fun_derechos where funcion=10");
    Venta(100);
    Script script;
    Abre();
    QApplication::setActiveWindow(forma.get());
    const auto llaves = [&] {
        int n = 0;
        for (const auto& r : script.Records(ui::testing::Kind::Modal))
            n += r.className == QLatin1String("TFrmIdentificacion");
        return n;
    };
    // the key's window gone, the dialog is active again, its focus back in
    // the box (no new entering either)
    const auto vuelve = [this] {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(forma.get());
        QApplication::processEvents();
    };
    script.Modal(1);   // granted as the focus comes in
    forma->DBDescuento->setFocus(Qt::TabFocusReason);
    vuelve();
    ASSERT_EQ(llaves(), 1) << script.Report().toStdString();
    ASSERT_EQ(test::Foco(), "DBDescuento");
    const struct {
        const char* como;
        std::function<void()> mueve;
        const char* hacia;
    } casos[] = {
        {"Enter", [] { test::Tecla(Qt::Key_Return); }, "DBBonifica"},
        {"Shift+Tab", [] { test::Tecla(Qt::Key_Backtab, Qt::ShiftModifier); }, "DBDescuento"},
        {"Tab", [] { test::Tecla(Qt::Key_Tab); }, "DBBonifica"},
        {"clic", [this] { QTest::mouseClick(forma->DBDescuento, Qt::LeftButton); }, "DBDescuento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        c.mueve();
        QApplication::processEvents();
        EXPECT_EQ(test::Foco(), c.hacia);
        EXPECT_EQ(llaves(), 1) << script.Report().toStdString();
    }
    // from the grid it is a new entering: asked again
    forma->GridPagos->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    script.Modal(1);
    QTest::mouseClick(forma->DBBonifica, Qt::LeftButton);
    vuelve();
    EXPECT_EQ(llaves(), 2) << script.Report().toStdString();
    EXPECT_EQ(test::Foco(), "DBBonifica");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// A wallet tender whose card dialog is left without a card is refused and
// says so.
TEST_F(DialogoPagos, AWalletTenderWithoutItsCardIsRefusedWithTheReason)
{
    gUsaMonedero = true;
    Tenders("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, tipo_pago,"
            " tipo_cambio, limite_pago) values ('MON','MONEDERO',3,'N','D',1,50000)");
    Venta(100);
    Script script;
    Abre();
    bool pidioTarjeta = false;
    script.Modal([&](QDialog& d) {
        pidioTarjeta = d.objectName() == "frmPideDatosMonederoElectronico";
        return 0;   // left with Esc, no card read
    });
    script.Modal(1);
    Captura(Fila("MON"), kColImporte, 40.0);
    EXPECT_TRUE(pidioTarjeta) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList({"Se requiere tarjeta"}));
    EXPECT_DOUBLE_EQ(Importe(Fila("MON")), 0);
    EXPECT_EQ(Celda(Fila("MON"), "NumTarjeta"), "");
    gUsaMonedero = false;
}

// A wallet redemption of 500 on a card holding 300, the tender list narrowed
// to the wallet (a promotion by tender): 300 stay on the card's row and the
// tenders' catalogue opens at "EFE" for the rest. Leaving it asks whether to
// choose; a credit tender is refused with the question; cash is added.
TEST_F(DialogoPagos, ACappedWalletRedemptionOffersAnotherTenderForTheRest)
{
    struct Restaura {
        ~Restaura()
        {
            gUsaMonedero = false;
            gFiltroFormaPago.clear();
            ServiciosPideDatosMonederoElectronico = {};
        }
    } restaura;
    gUsaMonedero = true;
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, tipo_pago,"
            " tipo_cambio, limite_pago) values ('MON','MONEDERO',3,'N','R',1,50000)");
    Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, tipo_pago,"
            " tipo_cambio, limite_pago, afecta_saldos) values ('CRE','CREDITO',4,'N','N',1,50000,'1')");
    Venta(500);
    ServiciosPideDatosMonederoElectronico.ValidaTarjetaPago = [](const QString&, const QString&,
                                                                 QString& tarjeta, double) {
        tarjeta = "6000123412341234567";
        gUltimoSaldoMonedero = 300;
        gUltimoStanMonedero = "77";
        return false;
    };
    QStringList inicios;
    const auto catalogo = [&inicios](const QString& eleccion) {
        return [&inicios, eleccion](QDialog& d) {
            auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
            if (!b)
                return 0;
            QAbstractItemModel* m = b->GridDatos->model();
            inicios << b->Tabla + ":" + m->index(0, 0).data().toString().trimmed();
            if (eleccion.isEmpty())
                return 0;   // left without a choice
            QTest::keyClicks(b->edtBuscar, eleccion);
            QTest::keyClick(b->edtBuscar, Qt::Key_Return);
            for (int i = 0; i < m->rowCount(); ++i)
                if (m->index(i, 0).data().toString().trimmed() == eleccion)
                    b->GridDatos->setCurrentIndex(m->index(i, 0));
            QTest::mouseClick(b->BtnAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        };
    };
    constexpr int kSi = 6;
    Script script;
    script.Modal(catalogo(""))
        .Modal(kSi)
        .Modal(catalogo("CRE"))
        .Modal(kSi)
        .Modal(catalogo("EFE"));
    Abre();
    // as a promotion by tender leaves the list when the dialog opens
    gFiltroFormaPago = "MON";
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    ASSERT_EQ(venta->DataFormasPago->RecordCount(), 1);
    Captura(Fila("MON"), kColImporte, 500.0);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(inicios, QStringList({"pagos:EFE", "pagos:EFE", "pagos:EFE"}));
    QStringList preguntas;
    for (const auto& r : script.Records())
        if (r.className == QLatin1String("TFrmPreguntaSN"))
            preguntas << r.text.trimmed();
    EXPECT_EQ(preguntas, QStringList({"Desea elegir una forma de pago alterna ?",
                                      "Forma de Pago alterna CRE no permitida. Desea elegir otra ?"}));
    ASSERT_EQ(venta->DataFormasPago->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(Importe(Fila("MON")), 300);
    EXPECT_EQ(Celda(Fila("MON"), "NumTarjeta"), "6000123412341234567");
    EXPECT_DOUBLE_EQ(Importe(Fila("EFE")), 0);
    EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("RestaPorPagar").AsFloat(), 200);
}


// A sale of 172.99 and the card's amount (its limit 100) typed by keys and
// left by Enter, Tab, a click on the cash row or not at all before F3: it is
// judged against what was still to pay before it, however it is left. 90
// is taken; 150 asks right 11 (refused here: back to 0). Neither is
// "no permite dar cambio".
TEST_F(DialogoPagos, AnAmountIsJudgedTheSameHoweverItsCellIsLeft)
{
    Ejecuta("update fun_funciones set con_clave='S' where id_funcion=11");
    Tenders("update pagos set limite_pago=100 where cod_pago='BAN'");
    Venta(172.99);
    enum Salida { Enter, Tab, Clic, Ninguna };
    const struct {
        Salida salida;
        const char* tecleado;
        double importe;
        const char* derecho;   // what right 11 was asked for
        QStringList avisos;
    } casos[] = {
        {Enter, "90", 90, "", {}},
        {Tab, "90", 90, "", {}},
        {Clic, "90", 90, "", {}},
        {Ninguna, "90", 90, "", {"Falta por Pagar"}},   // F3's own word on the rest
        {Enter, "150", 0, "$ 150.00 en pago BAN", {}},
        {Tab, "150", 0, "$ 150.00 en pago BAN", {}},
        {Clic, "150", 0, "$ 150.00 en pago BAN", {}},
        {Ninguna, "150", 0, "$ 150.00 en pago BAN", {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString("salida %1, %2").arg(caso.salida).arg(caso.tecleado).toStdString());
        forma.reset();
        Paga("BAN", 0);
        Paga("EFE", 0);
        venta->CalculaPagosVenta();
        Script script;
        QString derecho;
        if (*caso.derecho)
            script.Modal([&derecho](QDialog&) {
                derecho = gDatosAuditoria;
                return 0;
            });
        for (int i = 0; i < caso.avisos.size(); ++i)
            script.Modal(1);
        Abre();
        QApplication::setActiveWindow(forma.get());
        forma->GridPagos->setFocus();
        forma->GridPagos->setCurrentIndex(forma->ModeloPagos->index(Fila("BAN"), kColImporte));
        for (const QChar c : QString(caso.tecleado)) {
            test::Teclea(c);
            QApplication::processEvents();
        }
        ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "no cell editor";
        if (caso.salida == Enter) {
            test::Tecla(Qt::Key_Return);
        } else if (caso.salida == Tab) {
            test::Tecla(Qt::Key_Tab);
        } else if (caso.salida == Clic) {
            const QRect r = forma->GridPagos->visualRect(forma->ModeloPagos->index(Fila("EFE"), kColImporte));
            QTest::mouseClick(forma->GridPagos->viewport(), Qt::LeftButton, {}, r.center());
        } else {
            test::Tecla(Qt::Key_F3);
        }
        QApplication::processEvents();
        EXPECT_EQ(Importe(Fila("BAN")), caso.importe);
        EXPECT_EQ(derecho, caso.derecho);
        EXPECT_EQ(Avisos(script), caso.avisos) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(forma->isVisible());
    }
}

// The end-of-sale discount is judged the same however its box is left
// before F3 or F2 (back to the sale): by Enter, Tab, a click on the tender
// grid, or not left at all. A discount taken is in the sale (and its audit
// row written) whichever; a text refused holds the command. Not left, F2
// took the sale back without the discount typed.
TEST_F(DialogoPagos, ADiscountTypedIsJudgedAsByEnterHoweverItsBoxIsLeft)
{
    Ejecuta("update fun_funciones set registra_auditoria='S' where id_funcion=10");
    TipoMov("maximo_porcentaje_descuento", "50");
    TipoMov("limite_descuento_clave", "50");
    Recarga();
    Venta(100);
    enum Salida { Enter, Tab, Clic, Ninguna };
    struct Resultado {
        QStringList avisos;   // each told once
        double descuento = 0, total = 0;
        int auditoria = 0;
        bool abierto = true;
        bool operator==(const Resultado&) const = default;
    };
    const auto texto = [](const Resultado& r) {
        return QString("avisos [%1] descuento %2 total %3 auditoria %4 abierto %5")
            .arg(r.avisos.join(" / "))
            .arg(r.descuento)
            .arg(r.total)
            .arg(r.auditoria)
            .arg(r.abierto)
            .toStdString();
    };
    // the notices: the refusal as the box is left (none when it is not),
    // then at the command the refusal again, or F3's word on the rest
    const auto corre = [&](const char* tecleado, int comando, Salida salida) {
        const bool rehusado = QString(tecleado) == "1e3";
        forma.reset();
        FijaEncabezado("DescuentoFinVenta", 0);
        Totaliza();
        Ejecuta("delete from auditoria");
        Resultado r;
        std::optional<Script> script(std::in_place);
        if (rehusado && salida != Ninguna)
            script->Modal(1);
        Abre();
        QApplication::setActiveWindow(forma.get());
        forma->DBDescuento->setFocus(Qt::TabFocusReason);
        forma->DBDescuento->selectAll();
        test::Teclea(tecleado);
        switch (salida) {
        case Enter: test::Tecla(Qt::Key_Return); break;
        case Tab: test::Tecla(Qt::Key_Tab); break;
        case Clic: {
            const QRect celda = forma->GridPagos->visualRect(forma->ModeloPagos->index(Fila("EFE"), kColImporte));
            QTest::mouseClick(forma->GridPagos->viewport(), Qt::LeftButton, {}, celda.center());
            break;
        }
        case Ninguna: break;
        }
        QApplication::processEvents();
        EXPECT_TRUE(script->Done()) << script->Report().toStdString();
        r.avisos = Avisos(*script);
        script.emplace();
        if (rehusado || comando == Qt::Key_F3)
            script->Modal(1);
        QApplication::setActiveWindow(forma.get());
        if (!QApplication::focusWidget())
            forma->GridPagos->setFocus();
        test::Tecla(comando);
        QApplication::processEvents();
        EXPECT_TRUE(script->Done()) << script->Report().toStdString();
        r.avisos << Avisos(*script);
        r.avisos.removeDuplicates();
        r.descuento = venta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat();
        r.total = venta->DataVenta->FieldByName("Total").AsFloat();
        r.auditoria = test::Valor("select count(*) from auditoria where id_funcion=10").toInt();
        r.abierto = forma->isVisible();
        return r;
    };
    for (int comando : {Qt::Key_F3, Qt::Key_F2}) {
        for (const char* tecleado : {"10", "1e3"}) {
            SCOPED_TRACE(std::string(comando == Qt::Key_F3 ? "F3 " : "F2 ") + tecleado);
            const Resultado enter = corre(tecleado, comando, Enter);
            if (QString(tecleado) == "10") {
                EXPECT_DOUBLE_EQ(enter.descuento, 10) << texto(enter);
                EXPECT_DOUBLE_EQ(enter.total, 90) << texto(enter);
                EXPECT_EQ(enter.auditoria, 1) << texto(enter);
                EXPECT_EQ(enter.abierto, comando == Qt::Key_F3) << texto(enter);
            } else {
                EXPECT_EQ(enter.avisos, QStringList{"Valor numerico invalido en Descuento"}) << texto(enter);
                EXPECT_DOUBLE_EQ(enter.total, 100) << texto(enter);
                EXPECT_TRUE(enter.abierto) << texto(enter);
            }
            for (Salida s : {Tab, Clic, Ninguna}) {
                SCOPED_TRACE(int(s));
                const Resultado otro = corre(tecleado, comando, s);
                EXPECT_TRUE(otro == enter) << texto(otro) << "\nEnter: " << texto(enter);
            }
        }
    }
}

// The card tender's amount cell reached by a click (its row asks a number:
// its columns change as the row is reached), an amount typed, then F3: the
// amount is the one typed, and the finish refuses what is still to pay,
// whether the cell was left by Enter (which goes on to the number's cell),
// by a click on another row, or not left at all.
TEST_F(DialogoPagos, ACardAmountTypedAfterAClickIsKeptHoweverItsCellIsLeft)
{
    Tenders("update pagos set pide_numero_doc='S', num_digitos_doc=4 where cod_pago='BAN'");
    Venta(100);
    for (const char* salida : {"Enter", "clic", "sin salir"}) {
        SCOPED_TRACE(salida);
        Paga("BAN", 0);
        Paga("EFE", 0);
        venta->CalculaPagosVenta();
        Script script;
        Abre();
        QApplication::setActiveWindow(forma.get());
        const int tarjeta = Fila("BAN"), efectivo = Fila("EFE");
        const auto clic = [this](int fila) {
            QTest::mouseClick(forma->GridPagos->viewport(), Qt::LeftButton, {},
                              forma->GridPagos->visualRect(forma->ModeloPagos->index(fila, kColImporte)).center());
            QApplication::processEvents();
        };
        forma->GridPagos->setFocus();
        clic(tarjeta);
        for (const Qt::Key k : {Qt::Key_7, Qt::Key_0})
            QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
        if (QString(salida) == "Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (QString(salida) == "clic")
            clic(efectivo);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << script.Report().toStdString();
        EXPECT_TRUE(forma->isAncestorOf(QApplication::focusWidget()));
        script.Modal(1);   // the refusal, read
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(Importe(tarjeta), 70);
        EXPECT_EQ(Avisos(script), QStringList({"Falta por Pagar"})) << script.Report().toStdString();
        forma.reset();
    }
}
