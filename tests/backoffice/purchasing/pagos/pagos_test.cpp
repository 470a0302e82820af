// Accounts payable: distributing an amount, the payment prompt and the
// batch of payments (all or nothing, exactly the rows shown), deleting
// payables with their payments, and the payment list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Cuentas.h"
#include "backoffice/purchasing/CvnMuestraPagosCxP.h"
#include "backoffice/purchasing/CvnPagosProvedores.h"
#include "backoffice/purchasing/CvnPidePagoCxP.h"
#include "backoffice/purchasing/CvnRepProvedoresSaldo.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/data/Transactions.h"
#include "support/EditoresAjenos.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using test::Num;
using test::Txt;

class Pagos : public test::Cuentas {
protected:
    std::unique_ptr<TFrmPagosProvedores> Abre()
    {
        auto v = std::make_unique<TFrmPagosProvedores>();
        v->show();
        QApplication::setActiveWindow(v.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
        v->cmbProvedor->setEditText("P01");
        v->SaleProvedor();
        return v;
    }
    // A closed order of 100 plus 16 of IVA captured on 3 June 2024.
    static void PedidoCerrado(int id, const char* provedor)
    {
        ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                    {{"id_pedido", id}, {"sucursal", "001"}, {"estatus", "C"},
                                     {"cod_movimiento", "080"}, {"cod_provedor", provedor},
                                     {"num_pedido", QString("REM%1").arg(id)}, {"total_pedido", 100},
                                     {"total_iva", 16}, {"total_ieps", 0},
                                     {"fecha_hora_captura", QDateTime(QDate(2024, 6, 3), QTime(9, 0))}}),
                  "");
    }
    static void Selecciona(TFrmPagosProvedores& v, std::initializer_list<int> filas)
    {
        QItemSelectionModel* s = v.GridPagos->selectionModel();
        s->clearSelection();
        for (int f : filas)
            s->select(v.GridPagos->model()->index(f, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static double Asignado(int id) { return Num(QString("select importe_pago from pedidos_por_pagar where id_pedido=%1").arg(id)); }

    // The prompt answered with tender CHE and that document (after a first
    // document refused, when given).
    static ui::testing::ModalHandler Cheque(const QString& documento, const QString& rechazado = {})
    {
        return [=](QDialog& d) {
            auto& f = static_cast<TFrmPagoCxP&>(d);
            f.cmbFormaPago->setCurrentIndex(0);
            if (!rechazado.isEmpty()) {
                f.edtNumDocumento->setText(rechazado);
                f.BtnAceptar->setFocus();
                f.done(1);
                QApplication::setActiveWindow(&f);
            }
            f.edtNumDocumento->setText(documento);
            f.BtnAceptar->setFocus();
            f.done(1);
            return ui::testing::DialogResult;
        };
    }
};

TEST_F(Pagos, ReparteLoQueSeDebeYRechazaImportesMalos)
{
    // owed 300 and 100
    Cuenta(1, "001", 500, 200, 0, QDate(2024, 6, 10));
    Cuenta(2, "001", 500, 400, 0, QDate(2024, 6, 11));
    auto v = Abre();
    ASSERT_EQ(v->QryPagos->RecordCount(), 2);
    const QString tope = "El importe a pagar no puede ser mayor que " +
                         FormateaNumero(gFormatoMoneda, 1000).trimmed();
    const struct {
        const char* texto;
        double primero, segundo;
        QString aviso;
    } casos[] = {{"200", 150, 50, {}},
                 {"450", 300, 100, {}},   // each share capped at what it owes
                 {"1,001", 300, 100, tope},
                 {"-5", 300, 100, "El importe a pagar debe ser mayor que cero"},
                 {"x", 300, 100, "Importe a pagar incorrecto"},
                 // a comma only groups thousands: "12,5" is no amount (it was 125)
                 {"12,5", 300, 100, "Importe a pagar incorrecto"},
                 {"1,000.00", 300, 100, {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_EQ(test::Exec("update pedidos_por_pagar set importe_pago=0"), "");
        if (c.aviso.isEmpty())
            v->CargaPagos();
        Selecciona(*v, {0, 1});
        v->edtImportePago->setText(c.texto);
        ui::testing::Script script;
        if (!c.aviso.isEmpty())
            script.Modal(1);
        EXPECT_EQ(v->DistribuyeImporte(), c.aviso.isEmpty());
        if (!c.aviso.isEmpty()) {
            ASSERT_EQ(script.Texts().size(), 1);
            EXPECT_EQ(script.Texts()[0], c.aviso);
            continue;
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_DOUBLE_EQ(Asignado(1), c.primero);
        EXPECT_DOUBLE_EQ(Asignado(2), c.segundo);
    }
}

TEST_F(Pagos, UnImporteNegativoSeComparaEnValorAbsoluto)
{
    Cuenta(3, "001", 1000, 0);
    auto v = Abre();
    data::Query& d = *v->QryPagos;
    ui::testing::Script script;
    script.Modal(1);
    ASSERT_TRUE(d.Edit());
    d.FieldByName("importe_pago").SetAsFloat(-2000);
    EXPECT_FALSE(d.Post());
    d.Cancel();
    ASSERT_EQ(script.Texts(), QStringList{"Importe Pago debe ser menor o igual que el Total Factura"});
    // a negative amount within the invoice is stored as its absolute value
    ASSERT_TRUE(d.Edit());
    d.FieldByName("importe_pago").SetAsFloat(-250);
    EXPECT_TRUE(d.Post());
    EXPECT_DOUBLE_EQ(Asignado(3), 250);
}

TEST_F(Pagos, AplicaUnPagoPorRenglonConLaSucursalDeLaCuenta)
{
    Cuenta(1, "001", 500, 200, 150, QDate(2024, 6, 10));
    Cuenta(2, "002", 500, 400, 50, QDate(2024, 6, 11));
    auto v = Abre();
    ui::testing::Script script;
    script.Modal(Cheque("123456", "12345")).Modal(1);
    ASSERT_TRUE(v->AplicaPagos()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().contains(QString::fromUtf8("El Numero de Documento debe tener al menos 6 dígitos")))
        << script.Report().toStdString();
    EXPECT_EQ(Txt("select group_concat(concat(id_pedido,'/',sucursal,'/',id_pago,'/',importe_pago,'/',"
                  "num_documento,'/',cod_pago) order by id_pago) from pedidos_pagos"),
              "1/001/1/150/123456/CHE,2/002/2/50/123456/CHE");
    EXPECT_EQ(Num("select count(distinct fecha_hora_pago) from pedidos_pagos"), 1);
    EXPECT_EQ(Txt("select group_concat(concat(total_pagado,'/',importe_pago,'/',estatus) order by id_pedido) "
                  "from pedidos_por_pagar"),
              "350/0/A,450/0/A");
    // the list finds them under the payable's branch
    ui::testing::Script lista;
    lista.Modal([](QDialog& d) {
        EXPECT_EQ(static_cast<TFrmPagosCxP&>(d).QryPagos->RecordCount(), 1);
        return 2;
    });
    MuestraPagosCxP(2, "002");
    EXPECT_TRUE(lista.Done()) << lista.Report().toStdString();
}

TEST_F(Pagos, PagarloTodoCierraLaCuenta)
{
    const struct {
        double factura, pagado, importe;
        const char* estatus;
    } casos[] = {{1000, 0, 1000, "C"},
                 {1000, 0, 999.99, "A"},
                 // paid in two parts: 100.10 + 200.20 is 300.29999... as a double
                 {300.30, 100.10, 200.20, "C"},
                 {300.30, 100.10, 200.19, "A"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        ASSERT_EQ(test::Exec("delete from pedidos_por_pagar"), "");
        ASSERT_EQ(test::Exec("delete from pedidos_pagos"), "");
        Cuenta(4, "001", c.factura, c.pagado, c.importe);
        auto v = Abre();
        ui::testing::Script script;
        script.Modal(Cheque("654321"));
        ASSERT_TRUE(v->AplicaPagos()) << script.Report().toStdString();
        EXPECT_NEAR(Num("select total_pagado from pedidos_por_pagar"), c.pagado + c.importe, 1e-9);
        EXPECT_EQ(Txt("select estatus from pedidos_por_pagar"), QString(c.estatus));
    }
}

TEST_F(Pagos, NoSeAplicaDentroDeOtraTransaccion)
{
    Cuenta(1, "001", 500, 0, 100);
    auto v = Abre();
    data::Connection& con = *dm->Conexion0();
    ASSERT_TRUE(con.BeginTrans());
    data::testing::TransactionOfAnotherOperation(con);
    ui::testing::Script script;
    script.Modal(Cheque("333333")).Modal(1);
    EXPECT_FALSE(v->AplicaPagos());
    con.RollbackTrans();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Num("select count(*) from pedidos_pagos"), 0);
    EXPECT_EQ(Num("select importe_pago from pedidos_por_pagar"), 100);
}

TEST_F(Pagos, ConFechaVenceSoloSePaganLosRenglonesMostrados)
{
    Cuenta(1, "001", 500, 0, 100, QDate(2024, 6, 10));
    Cuenta(5, "001", 500, 0, 50, QDate(2024, 7, 30));   // assigned earlier, due later
    auto v = Abre();
    v->DTPFechaVence->setDate(QDate(2024, 6, 15));
    v->chkFechaVence->setChecked(true);
    ASSERT_EQ(v->QryPagos->RecordCount(), 1);
    EXPECT_EQ(v->TotalImportePago, 10000);
    ui::testing::Script script;
    script.Modal(Cheque("111111"));
    ASSERT_TRUE(v->AplicaPagos()) << script.Report().toStdString();
    EXPECT_EQ(Txt("select group_concat(concat(id_pedido,'/',total_pagado,'/',importe_pago) order by id_pedido) "
                  "from pedidos_por_pagar"),
              "1/100/0,5/0/50");
    EXPECT_EQ(Txt("select group_concat(id_pedido) from pedidos_pagos"), "1");
}

TEST_F(Pagos, UnPagoQueFallaNoDejaNada)
{
    Cuenta(1, "001", 500, 0, 100, QDate(2024, 6, 10));
    Cuenta(2, "001", 500, 0, 200, QDate(2024, 6, 11));
    auto v = Abre();
    const QStringList tablas{"pedidos_por_pagar", "pedidos_pagos"};
    const QString antes = Foto(tablas);
    ui::testing::Script script;
    script.Modal(Cheque("222222")).Modal(1);
    data::SetStatementFault(FallaSentencia("insert INTO pedidos_pagos", 2));
    EXPECT_FALSE(v->AplicaPagos());
    data::SetStatementFault({});
    EXPECT_TRUE(script.Texts().contains("falla de prueba")) << script.Report().toStdString();
    EXPECT_EQ(Foto(tablas), antes);
}

TEST_F(Pagos, EliminaLasSeleccionadasConSusPagos)
{
    Cuenta(1, "001", 500, 0, 0, QDate(2024, 6, 10));
    Cuenta(2, "001", 500, 100, 0, QDate(2024, 6, 11));
    ASSERT_EQ(test::InsertaFila("pedidos_pagos", {{"id_pedido", 2}, {"sucursal", "001"}, {"cod_pago", "CHE"},
                                                  {"fecha_hora_pago", QDateTime(QDate(2024, 6, 2), QTime(10, 0))},
                                                  {"id_pago", 1}, {"importe_pago", 100}}),
              "");
    auto v = Abre();
    v->GridPagos->setFocus();
    // the current row has no payments; a selected one has: the question says so
    v->QryPagos->First();
    Selecciona(*v, {0, 1});
    ui::testing::Script script;
    script.Modal(6);
    v->EliminaCxP();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts().value(0), "Esta cuenta por pagar tiene pagos aplicados. Desea eliminarla ?");
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar"), 0);
    EXPECT_EQ(Num("select count(*) from pedidos_pagos"), 0);
}

TEST_F(Pagos, SiSusPagosNoSeBorranLaCuentaSeQueda)
{
    Cuenta(2, "001", 500, 100, 0);
    ASSERT_EQ(test::InsertaFila("pedidos_pagos", {{"id_pedido", 2}, {"sucursal", "001"}, {"cod_pago", "CHE"},
                                                  {"fecha_hora_pago", QDateTime(QDate(2024, 6, 2), QTime(10, 0))},
                                                  {"id_pago", 1}, {"importe_pago", 100}}),
              "");
    auto v = Abre();
    ui::testing::Script script;
    script.Modal(6).Modal(1);
    data::SetStatementFault(FallaSentencia("delete from pedidos_pagos", 1));
    v->EliminaCxP();
    data::SetStatementFault({});
    EXPECT_TRUE(script.Texts().contains("falla de prueba")) << script.Report().toStdString();
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar"), 1);
    EXPECT_EQ(Num("select count(*) from pedidos_pagos"), 1);

    ui::testing::Script sinPagos;
    sinPagos.Modal(1);
    MuestraPagosCxP(9, "001");
    EXPECT_EQ(sinPagos.Texts(), QStringList{"Pedido 9 no tiene pagos registrados"});
}

TEST_F(Pagos, LaFormaDePagoOfreceSoloLasQueNoTocanSaldos)
{
    ui::testing::Script script;
    QStringList ofrecidas;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagoCxP&>(d);
        for (int i = 0; i < f.cmbFormaPago->count(); ++i)
            ofrecidas << f.cmbFormaPago->itemText(i);
        f.cmbFormaPago->setCurrentIndex(1);   // EFE asks for no document
        f.edtNumDocumento->setText("999");
        f.BtnAceptar->setFocus();
        f.done(1);
        return ui::testing::DialogResult;
    });
    QString codigo, documento;
    EXPECT_TRUE(PidePagoCxP(7, codigo, documento, 10));
    EXPECT_EQ(ofrecidas, (QStringList{"CHE CHEQUE", "EFE EFECTIVO", "BAN TARJETA BANCARIA"}));
    EXPECT_EQ(codigo, "EFE");
    EXPECT_EQ(documento, "");
}

// A new database pays with the tenders it was created with, also when the
// redeem switch of a tender was stored empty: by keys, F7 assigns, F3 asks
// for the form, F2 searches it and Alt+A accepts.
TEST_F(Pagos, UnaBaseNuevaPagaConSusFormasSembradasBuscadasYAceptadasPorTeclas)
{
    EXPECT_EQ(Txt("select redime_puntos from pagos where cod_pago='BAN'"), "N");
    ASSERT_EQ(test::Exec("update pagos set redime_puntos='' where cod_pago='BAN'"), "");
    Cuenta(1, "001", 500, 200, 0);
    auto v = Abre();
    v->GridPagos->setFocus();
    QTest::keyClick(v->GridPagos, Qt::Key_F7);
    ASSERT_DOUBLE_EQ(Asignado(1), 300);
    QStringList ofrecidas;
    QString elegida;
    bool cerrada = false;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagoCxP&>(d);
        for (int i = 0; i < f.cmbFormaPago->count(); ++i)
            ofrecidas << f.cmbFormaPago->itemText(i);
        QTest::keyClick(f.cmbFormaPago, Qt::Key_F2);
        elegida = f.cmbFormaPago->currentText();
        QApplication::setActiveWindow(&f);   // back from the search
        QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier);
        cerrada = QTest::qWaitFor([&f] { return !f.isVisible(); }, 2000);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        // the list begins at the tender shown: the one wanted is searched by its code
        QTest::keyClicks(b->edtBuscar, "BAN");
        QTest::keyClick(b->edtBuscar, Qt::Key_Return);
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "BAN")
                b->GridDatos->setCurrentIndex(m->index(i, 0));
        QTest::mouseClick(b->BtnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    QTest::keyClick(v->GridPagos, Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(ofrecidas.contains("BAN TARJETA BANCARIA")) << ofrecidas.join(',').toStdString();
    EXPECT_EQ(elegida, "BAN TARJETA BANCARIA");
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(Txt("select concat(cod_pago,'|',importe_pago) from pedidos_pagos"), "BAN|300");
}

TEST_F(Pagos, UnPedidoCerradoLlenaLaCuentaNueva)
{
    PedidoCerrado(31, "P01");
    Cuenta(1, "001", 500, 0);
    auto v = Abre();
    // Down on the last row appends one; its order cell points to F2
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(v->GridPagos->model()->index(0, 0));
    EXPECT_EQ(v->StatusBar1->text(), "");
    QTest::keyClick(v->GridPagos, Qt::Key_Down);
    ASSERT_EQ(v->QryPagos->RecordCount(), 2);
    EXPECT_EQ(v->StatusBar1->text(), "F2 Busca Pedido");
    ui::testing::Script script;
    ASSERT_TRUE(v->LlenaRenglonPedido(31)) << script.Report().toStdString();
    v->ActualizaBarra();
    EXPECT_EQ(v->StatusBar1->text(), "");
    EXPECT_EQ(Txt("select concat(num_factura,'/',total_factura,'/',dias_vence,'/',date(fecha_vence)) "
                  "from pedidos_por_pagar where id_pedido=31"),
              "REM31/116/10/2024-06-13");
}

// F2 on the new row's order cell opens the order search over the
// supplier's orders; the order chosen there fills the row.
TEST_F(Pagos, F2EnLaCeldaDelPedidoBuscaYLlenaElRenglon)
{
    PedidoCerrado(31, "P01");
    PedidoCerrado(32, "P02");
    Cuenta(1, "001", 500, 0);
    auto v = Abre();
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(v->GridPagos->model()->index(0, 0));
    // F2 on a stored row's order cell searches nothing
    ui::testing::Script script;
    QTest::keyClick(v->GridPagos, Qt::Key_F2);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    QTest::keyClick(v->GridPagos, Qt::Key_Down);
    ASSERT_EQ(v->QryPagos->RecordCount(), 2);
    ASSERT_EQ(v->GridPagos->currentIndex().column(), 0);
    QStringList ofrecidos;
    script.Modal([&ofrecidos](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            ofrecidos << m->index(i, 0).data().toString().trimmed();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "31")
                b->GridDatos->setCurrentIndex(m->index(i, 0));
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(v->GridPagos, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    EXPECT_EQ(script.Records()[0].className, "TFrmBuscaCatalogo");
    EXPECT_TRUE(ofrecidos.contains("31")) << ofrecidos.join(',').toStdString();
    EXPECT_FALSE(ofrecidos.contains("32")) << ofrecidos.join(',').toStdString();
    EXPECT_EQ(v->StatusBar1->text(), "");
    EXPECT_EQ(Txt("select concat(num_factura,'/',total_factura,'/',dias_vence,'/',date(fecha_vence)) "
                  "from pedidos_por_pagar where id_pedido=31"),
              "REM31/116/10/2024-06-13");
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar"), 2);
}

// Each column of a payable that may be changed takes the keys typed in its
// cell: the invoice's number, dates and total under right 417, and the
// amount to pay; Enter stores the row.
TEST_F(Pagos, CadaColumnaEditableSeTecleaEnLaRejilla)
{
    Cuenta(5, "001", 500, 0);
    auto v = Abre();
    QAbstractItemModel* m = v->GridPagos->model();
    const struct {
        int columna;
        const char* tecleado;
        const char* consulta;
        const char* esperado;
    } casos[] = {
        {1, "FAC-9", "num_factura", "FAC-9"},
        {2, "04/06/2024", "date(fecha_factura)", "2024-06-04"},
        {3, "20/06/2024", "date(fecha_vence)", "2024-06-20"},
        {4, "600", "total_factura", "600"},
        {6, "120.5", "importe_pago", "120.5"},
        // a comma groups thousands, as in every number typed: never the decimal point
        {4, "1,600", "total_factura", "1600"},
        {6, "1,250", "importe_pago", "1250"},
        {6, "1,250.50", "importe_pago", "1250.5"},
    };
    // into a column by the arrows, as entering one asks the right
    const auto llega = [&](int columna) {
        v->GridPagos->setFocus();
        v->GridPagos->setCurrentIndex(m->index(0, 5));
        for (int i = 5; i != columna; i += columna < 5 ? -1 : 1)
            Tecla(columna < 5 ? Qt::Key_Left : Qt::Key_Right);
        QCoreApplication::processEvents();
        ASSERT_EQ(v->GridPagos->currentIndex().column(), columna);
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.consulta);
        llega(c.columna);
        ASSERT_TRUE(m->flags(m->index(0, c.columna)) & Qt::ItemIsEditable);
        ui::testing::Script script;
        Escribe(c.tecleado);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Txt(QString("select %1 from pedidos_por_pagar where id_pedido=5").arg(c.consulta)),
                  c.esperado);
    }
    // a date that is none, or an amount with letters, is refused with its
    // message once the cell is let go, the cell open again on what was
    // typed, the row alone; twice, and Esc gives the cell back as it was
    const struct {
        int columna;
        const char* tecleado;
        QString mensaje;
    } rechazos[] = {
        {2, "31/02/2024", QString::fromUtf8("Fecha no válida: 31/02/2024")},
        {3, "31/02/2024", QString::fromUtf8("Fecha no válida: 31/02/2024")},
        {6, "12a", "Valor numerico invalido en Importe Pago"},
        {6, "12,5", "Valor numerico invalido en Importe Pago"},
        {6, "0,755", "Valor numerico invalido en Importe Pago"},
        {6, "1e3", "Valor numerico invalido en Importe Pago"},
    };
    const char* fila = "select concat(date(fecha_factura),'|',date(fecha_vence),'|',importe_pago) "
                       "from pedidos_por_pagar where id_pedido=5";
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.tecleado);
        llega(r.columna);
        const QString antes = Txt(fila);
        for (int vez = 0; vez < 2; ++vez) {
            ui::testing::Script script;
            if (vez == 0)
                Escribe(r.tecleado);
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
            EXPECT_EQ(script.Texts(), QStringList{r.mensaje});
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->parentWidget(), v->GridPagos->viewport());
            EXPECT_EQ(editor->text(), r.tecleado);
            EXPECT_EQ(v->GridPagos->currentIndex().column(), r.columna);
        }
        Tecla(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(Txt(fila), antes);
        EXPECT_TRUE(v->isVisible());
    }
}

// Enter in an open cell stores what was typed and moves to the next column,
// as Enter on a cell does; from the last column to the first one of the
// next row. "1,250" is a thousand two hundred and fifty. The grid is never
// handed an editor it has already let go.
TEST_F(Pagos, EnterEnUnaCeldaAbiertaLaGuardaYPasaALaSiguienteColumna)
{
    test::EditoresAjenos editores;
    Cuenta(5, "001", 1500, 0, 0, QDate(2024, 6, 10));
    Cuenta(6, "001", 300, 0, 0, QDate(2024, 6, 20));
    auto v = Abre();
    QAbstractItemModel* m = v->GridPagos->model();
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(m->index(0, 6));
    {
        ui::testing::Script script;
        Escribe("1,250");
        Tecla(Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_DOUBLE_EQ(Asignado(5), 1250);
    EXPECT_EQ(v->GridPagos->currentIndex(), m->index(0, 7));
    EXPECT_EQ(m->index(0, 7).data().toString(), "250.00");
    // Enter on the last column: the next row's first one
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->GridPagos->currentIndex(), m->index(1, 0));
    // a refused amount keeps its cell, open again on what was typed
    v->GridPagos->setCurrentIndex(m->index(1, 6));
    ui::testing::Script script;
    Escribe("12,5");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
    EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Importe Pago"});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "12,5");
    EXPECT_EQ(v->GridPagos->currentIndex(), m->index(1, 6));
    Tecla(Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(Asignado(6), 0);
}

// After each committed cell the keys stay in the grid: F7 gives the row its
// balance, F4 asks about deleting it, and Esc goes back to the supplier.
TEST_F(Pagos, TrasCadaCeldaGrabadaLasTeclasSiguenEnLaRejilla)
{
    Cuenta(5, "001", 500, 0);
    auto v = Abre();
    QAbstractItemModel* m = v->GridPagos->model();
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(m->index(0, 6));
    const auto tecleaImporte = [&](const char* importe) {
        ui::testing::Script script;
        Escribe(importe);
        Tecla(Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        QWidget* foco = QApplication::focusWidget();
        EXPECT_TRUE(foco == v->GridPagos || v->GridPagos->isAncestorOf(foco))
            << (foco ? foco->objectName().toStdString() : "ninguno");
        EXPECT_TRUE(v->mnuEliminaCxP->isEnabled());
        EXPECT_TRUE(v->mnuRestaPagar->isEnabled());
        EXPECT_TRUE(v->BtnElimina->isEnabled());
        v->GridPagos->setCurrentIndex(m->index(0, 6));
    };
    tecleaImporte("120.5");
    EXPECT_DOUBLE_EQ(Asignado(5), 120.5);
    EXPECT_EQ(m->index(0, 7).data().toString(), "379.50");   // its balance shown at once
    // F7: what the invoice still owes
    Tecla(Qt::Key_F7);
    EXPECT_DOUBLE_EQ(Asignado(5), 500);
    tecleaImporte("12.5");
    EXPECT_DOUBLE_EQ(Asignado(5), 12.5);
    // F4 asks; "No" keeps the payable
    {
        ui::testing::Script script;
        script.Modal(7);   // "No"
        Tecla(Qt::Key_F4);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_TRUE(script.Records()[0].text.contains("Desea eliminar la cuenta por pagar del pedido 5 ?"));
    }
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar where id_pedido=5"), 1);
    // the question's window gone (its window manager gives the activation
    // back), the keys are the grid's again
    v->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == v->GridPagos; }, 2000));
    tecleaImporte("80");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->cmbProvedor);
    EXPECT_TRUE(v->isVisible());
    EXPECT_DOUBLE_EQ(Asignado(5), 80);
}

// A typed amount the posting rules refuse, or one typed without right 414:
// the notice and the prompt come once the grid has let its cell go (inside
// its commit they took the editor from under it and the program ended), the
// row stays as stored, and the cell opens again on what was typed so it can
// be corrected.
TEST_F(Pagos, LoQueLaGrabacionRechazaSeDiceFueraDeLaCeldaQueQuedaAbierta)
{
    Cuenta(5, "001", 500, 0);
    auto v = Abre();
    QAbstractItemModel* m = v->GridPagos->model();
    const QModelIndex importe = m->index(0, 6);
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(importe);
    // the editor that is open, if any, and what it holds
    const auto editor = [&]() { return v->GridPagos->indexWidget(importe); };
    const auto tecleado = [&] {
        QWidget* e = editor();
        return e ? e->metaObject()->userProperty().read(e).toString() : QString();
    };
    QStringList fuera;   // for each window shown: was the cell let go?
    const auto anota = [&](const char* quien) {
        fuera << QString(quien) + (editor() ? " dentro" : " fuera");
    };
    const auto asignado = [] { return Num("select importe_pago from pedidos_por_pagar where id_pedido=5"); };
    {
        ui::testing::Script script;
        script.Modal([&](QDialog&) {
            anota("aviso");
            return 1;
        });
        Escribe("999");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor() && QApplication::focusWidget() == editor(); }, 2000));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts(), QStringList{"Importe Pago debe ser menor o igual que el Total Factura"});
    }
    EXPECT_EQ(fuera, QStringList{"aviso fuera"});
    EXPECT_TRUE(v->isVisible());
    EXPECT_DOUBLE_EQ(asignado(), 0);
    ASSERT_TRUE(editor());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(tecleado(), "999");
    // corrected in the same cell, it is stored
    {
        ui::testing::Script script;
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Escribe("300");
        Tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_DOUBLE_EQ(asignado(), 300);

    // without right 414 the authorisation is asked after the commit: refused,
    // nothing is stored and the cell is open on the text; granted, it is stored
    ASSERT_EQ(test::SiembraFuncion(414, "Compras 414", false, false), "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=414"), "");
    fuera.clear();
    v->GridPagos->setFocus();
    v->GridPagos->setCurrentIndex(importe);
    {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            anota(d.metaObject()->className());
            return 0;
        });
        Escribe("120");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor() && QApplication::focusWidget() == editor(); }, 2000));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(fuera, QStringList{"TFrmIdentificacion fuera"});
    EXPECT_TRUE(v->isVisible());
    EXPECT_DOUBLE_EQ(asignado(), 300);
    ASSERT_TRUE(editor());
    EXPECT_EQ(tecleado(), "120");
    Tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(asignado(), 300);
}

// However a column of the invoice is reached (Enter, a click), right 417
// decides at once whether the four take typing; the supplier box takes a
// code of at most 6 characters.
TEST_F(Pagos, LasColumnasDeLaFacturaPidenEl417ComoSeaQueSeLlegue)
{
    Cuenta(5, "001", 500, 0);
    auto v = Abre();
    QAbstractItemModel* m = v->GridPagos->model();
    const auto abiertas = [&] {
        QString r;
        for (int c = 1; c <= 4; ++c)
            r += (m->flags(m->index(0, c)) & Qt::ItemIsEditable) ? 'S' : 'N';
        return r;
    };
    const auto clic = [&](int columna) {
        v->GridPagos->setCurrentIndex(m->index(0, 6));
        QTest::mouseClick(v->GridPagos->viewport(), Qt::LeftButton, {},
                          v->GridPagos->visualRect(m->index(0, columna)).center());
        ASSERT_EQ(v->GridPagos->currentIndex().column(), columna);
    };
    v->GridPagos->setFocus();
    // Enter from the order's number, and the invoice's number typed
    v->GridPagos->setCurrentIndex(m->index(0, 0));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(v->GridPagos->currentIndex().column(), 1);
    EXPECT_EQ(abiertas(), "SSSS");
    {
        ui::testing::Script script;
        Escribe("FAC-1");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Txt("select num_factura from pedidos_por_pagar where id_pedido=5"), "FAC-1");
    // a click, without the right: the four stay closed; with it they open
    ASSERT_EQ(test::SiembraFuncion(417, "Compras 417", false, false), "");
    clic(4);
    EXPECT_EQ(abiertas(), "NNNN");
    ASSERT_EQ(test::SiembraFuncion(417, "Compras 417", true, false), "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=417"), "");
    clic(2);
    EXPECT_EQ(abiertas(), "SSSS");

    // the supplier's code: typing stops at 6 characters
    v->cmbProvedor->setFocus();
    v->cmbProvedor->lineEdit()->selectAll();
    Escribe("ABCDEFGHI");
    EXPECT_EQ(v->cmbProvedor->currentText(), "ABCDEF");
    v->cmbProvedor->setEditText("P01");
}

} // namespace

namespace {

// By keys: F7 in the grid assigns what the row owes, F3 asks for the
// payment form (cancelled: nothing paid), Esc goes back to the supplier.
TEST_F(Pagos, TeclasDeLaVentana)
{
    Cuenta(1, "001", 500, 200, 0);
    auto v = Abre();
    v->GridPagos->setFocus();
    ASSERT_TRUE(v->GridPagos->hasFocus());
    ui::testing::Script script;
    QTest::keyClick(v->GridPagos, Qt::Key_F7);
    EXPECT_DOUBLE_EQ(Asignado(1), 300);
    EXPECT_TRUE(v->mnuAplicaPagos->isEnabled());
    script.Modal(2);
    QTest::keyClick(v->GridPagos, Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Num("select count(*) from pedidos_pagos"), 0);
    QApplication::setActiveWindow(v.get());
    QTest::keyClick(v->GridPagos, Qt::Key_Escape);
    EXPECT_EQ(v->focusWidget(), v->cmbProvedor);
}


// Opened from Procesos > Cuentas por Pagar as the program does: a click on
// a label or a button leaves the focus where it was, so Escape from the
// supplier still closes the window; from the grid it goes back to the
// supplier first.
TEST_F(Pagos, EscCierraLaVentanaDespuesDeUnClic)
{
    Cuenta(1, "001", 500, 200, 0);
    std::unique_ptr<TfrmMenuCatalogos> menu;
    ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
    gUsuario = "00";
    const auto abre = [&menu]() -> TFrmPagosProvedores* {
        menu->Accion("mnuCuentasPorPagar")->trigger();
        auto* v = qobject_cast<TFrmPagosProvedores*>(menu->Forma("frmPagosProvedores"));
        if (v)
            (void)QTest::qWaitFor([v] { return v->cmbProvedor->hasFocus(); }, 1000);
        return v;
    };
    const auto esc = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    ui::testing::Script script;
    for (const char* clic : {"lblTotalFacturado", "StatusBar1", "BtnRestaPagar"}) {
        SCOPED_TRACE(clic);
        QPointer<TFrmPagosProvedores> v = abre();
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->cmbProvedor->hasFocus());
        QWidget* w = v->findChild<QWidget*>(clic);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(v->cmbProvedor));
        esc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(v.isNull() || !v->isVisible());
        delete v.data();
    }
    // a click on the grid: the first Escape goes to the supplier, the second closes
    QPointer<TFrmPagosProvedores> v = abre();
    ASSERT_TRUE(v);
    v->cmbProvedor->setEditText("P01");
    QTest::keyClick(v->cmbProvedor, Qt::Key_Return);
    ASSERT_GT(v->GridPagos->model()->rowCount(), 0);
    const QModelIndex celda = v->GridPagos->model()->index(0, 1);
    QTest::mouseClick(v->GridPagos->viewport(), Qt::LeftButton, {}, v->GridPagos->visualRect(celda).center());
    EXPECT_TRUE(v->GridPagos->hasFocus());
    esc();
    EXPECT_TRUE(v->cmbProvedor->hasFocus());
    esc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// With a supplier chosen by Enter the focus is on the status combo; Escape
// there, on the due-date check box or on the due-date picker closes the
// window at once, also after a click on a label.
TEST_F(Pagos, EscCierraDesdeElEstatusYLaFechaVence)
{
    Cuenta(1, "001", 500, 200, 0);
    std::unique_ptr<TfrmMenuCatalogos> menu;
    ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
    gUsuario = "00";
    ui::testing::Script script;
    for (const char* clic : {"lblTotalFacturado", "chkFechaVence", "DTPFechaVence"}) {
        SCOPED_TRACE(clic);
        menu->Accion("mnuCuentasPorPagar")->trigger();
        QPointer<TFrmPagosProvedores> v =
            qobject_cast<TFrmPagosProvedores*>(menu->Forma("frmPagosProvedores"));
        ASSERT_TRUE(v);
        ASSERT_TRUE(QTest::qWaitFor([&v] { return v->cmbProvedor->hasFocus(); }, 1000));
        QTest::keyClicks(QApplication::focusWidget(), "P01");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(v->cmbEstatus));
        if (QByteArray(clic) == "DTPFechaVence") {
            QTest::mouseClick(v->chkFechaVence, Qt::LeftButton);
            ASSERT_TRUE(v->DTPFechaVence->isEnabled());
        }
        QWidget* w = v->findChild<QWidget*>(clic);
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(v.isNull() || !v->isVisible());
        delete v.data();
    }
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// F8 opens the supplier balance report with the window's due date.
TEST_F(Pagos, F8AbreElSaldoDeProveedoresConLaFechaVence)
{
    auto v = Abre();
    v->chkFechaVence->setChecked(true);
    v->DTPFechaVence->setDate(QDate(2024, 3, 15));
    QDate fecha;
    bool todas = true;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        auto* r = qobject_cast<TfrmRepProvedoresSaldo*>(&d);
        EXPECT_NE(r, nullptr);
        if (r) {
            fecha = r->DTPFechaVence->date();
            todas = r->cbxFechaVence->isChecked();
        }
        return 0;
    });
    QTest::keyClick(v.get(), Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(fecha, QDate(2024, 3, 15));
    EXPECT_FALSE(todas);
}

} // namespace
