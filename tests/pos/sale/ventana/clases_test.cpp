// Every kind of operation the registry holds, through the till's window:
// each kind's types (a kind no type has is made as the types' form writes
// it) are started from the selector, take the same line, are totalled and
// paid, and what each stores, charges and prints is its kind's.
#include <QSqlQuery>

#include "core/util/CvnClasesOperacion.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnPideCliente.h"
#include "VentanaVentas.h"

namespace {

class ClasesVentana : public VentanaVentas {
protected:
    // The rows each table holds: what a document stored is what grew.
    static QMap<QString, int> Filas()
    {
        QMap<QString, int> r;
        QStringList tablas;
        {
            QSqlQuery q(DMComun->Conexion0()->Database());
            EXPECT_TRUE(q.exec("select table_name from information_schema.tables where table_schema=database() "
                               "and table_type='BASE TABLE'"));
            while (q.next())
                tablas << q.value(0).toString();
        }
        for (const QString& t : tablas)
            r[t] = test::Valor("select count(*) from " + t).toInt();
        return r;
    }

    // A type of kind `clase` as the types' form writes one, after the
    // till's sale type.
    void CreaTipo(const QString& clase, const QString& codigo)
    {
        Ejecuta("drop temporary table if exists tipo_nuevo");
        Ejecuta("create temporary table tipo_nuevo as select * from movimientos_tipos where codigo_movimiento='010'");
        QString sql = "update tipo_nuevo set codigo_movimiento='" + codigo + "', descripcion='CLASE " + clase +
                      "', tipo_de_operacion='" + clase + "', ticket_o_factura='T', formato_impresion=''";
        if (QString("SOCFR").contains(clase))
            sql += ", tipo_movim='N'";
        if (QString("ABOT").contains(clase))
            sql += ", pedir_cliente='E'";
        if (clase == "O")
            sql += ", termina_ordenes_en_ventas='N'";
        if (clase == "S" || clase == "O")
            sql += ", tipo_recibo_impresion='R'";   // the receipt printed
        Ejecuta(sql);
        Ejecuta("insert into movimientos_tipos select * from tipo_nuevo");
        Ejecuta("drop temporary table tipo_nuevo");
    }

    // What the window asks, answered as a cashier does: he signs in, skips
    // the seller, takes customer 77, makes a new document where the kind
    // offers one or takes the sale made first, and pays in cash.
    ui::testing::ModalHandler Cajera(QStringList& dialogos)
    {
        return [this, &dialogos](QDialog& d) {
            const QString clase = QLatin1String(d.metaObject()->className());
            dialogos << clase;
            if (qobject_cast<TFrmIdentificacion*>(&d)) {
                gUsuario = "03";
                return 1;
            }
            if (auto* f = qobject_cast<TFrmPideCliente*>(&d)) {
                f->edtBuscar->setText("77");
                QTest::keyClick(f->edtBuscar, Qt::Key_Return);
                f->GridClientes->setFocus();
                QTest::keyClick(f->GridClientes, Qt::Key_Return);
                return ui::testing::DialogResult;
            }
            if (auto* f = qobject_cast<TFrmBuscaCotizaciones*>(&d)) {
                if (f->btnNueva->isEnabled())
                    f->btnNueva->click();
                else {
                    // the quotation made before the walk, under the cursor
                    f->edtBuscar->setFocus();
                    QTest::keyClick(f->edtBuscar, Qt::Key_Return);
                }
                return ui::testing::DialogResult;
            }
            if (auto* f = qobject_cast<TFrmBuscaApartados*>(&d)) {
                if (f->btnNuevo->isEnabled()) {
                    f->btnNuevo->click();
                    return ui::testing::DialogResult;
                }
                return 0;
            }
            if (auto* f = qobject_cast<TFrmRecuperaVentas*>(&d)) {
                // a return takes back the sale just made; the others the
                // sale made before the walk
                f->edtBuscar->setText(QString::number(devuelve ? idDevuelto : idVenta));
                f->BuscaDatos();
                f->mnuAceptarClick();
                return ui::testing::DialogResult;
            }
            if (auto* f = qobject_cast<TFrmPagos*>(&d)) {
                data::DataSet& fp = *venta->DataFormasPago;
                if (fp.Locate("Sigla", "EFE")) {
                    f->GridPagos->setCurrentIndex(f->ModeloPagos->index(fp.CurrentRow(), kColImporte));
                    QTest::keyClick(f->GridPagos, Qt::Key_F7);
                }
                QTest::keyClick(f->GridPagos, Qt::Key_F3);
                return ui::testing::DialogResult;
            }
            // a notice, the invoice's data, the day of a global invoice and
            // an order's advance are taken as shown
            if (clase == QLatin1String("TFrmAviso") || clase == QLatin1String("QDialog") ||
                clase == QLatin1String("TFrmPreguntaSN") ||
                clase == QLatin1String("TFrmPideFecha") || clase == QLatin1String("TFrmMonto"))
                return 1;
            return 0;
        };
    }

    int folioVenta = 0, idVenta = 0, idDevuelto = 0;
    QString cargo;   // what the sale made first charged
    bool devuelve = false;
};

TEST_F(ClasesVentana, EveryKindOfOperationIsMadeAsItsKindMakesIt)
{
    Ejecuta("delete from clientes where numero_cliente=77");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 77}, {"sucursal", "001"}, {"nombre", "CLIENTE 77"},
                                             {"rfc", "XAXX010101000"}, {"status", "A"}}),
              "");
    for (int f : {39, 40, 44, 46, 51, 56}) {
        Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(f));
        Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                        "values (%1,'FUNCION %1','N','N')")
                    .arg(f));
    }
    // the demo's invoice and quotation formats
    const QString scriptsAntes = gDirectorioScripts;
    gDirectorioScripts = trabajo.path() + "/scripts/";
    QDir().mkpath(gDirectorioScripts);
    const QString fuente = qEnvironmentVariable("CORVANTA_SOURCE_DIR");
    for (const QString& f : QDir(fuente + "/scripts/demo-formatos").entryList(QDir::Files))
        QFile::copy(fuente + "/scripts/demo-formatos/" + f, gDirectorioScripts + f);
    Ejecuta("update movimientos_tipos set formato_impresion='FACTURA_GRAFICA.FDI' "
            "where formato_impresion='factura_grafica'");
    const bool ordenes = gUsaOrdenesServicio;
    const QString perfil = gCodigoPerfilCliente;
    // each kind, its types
    struct Tipo {
        QString clase, codigo, movim;
    };
    std::vector<Tipo> tipos;
    for (const TClaseOperacion& c : ClasesOperacion()) {
        if (test::Valor("select count(*) from movimientos_tipos where tipo_de_operacion='" + c.codigo + "'").toInt() ==
            0)
            // the till's payments command takes a customer payment as ABON
            CreaTipo(c.codigo, c.codigo == "B" ? QStringLiteral("ABON") : "Z" + c.codigo + "01");
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento, tipo_movim from movimientos_tipos where tipo_de_operacion='" + c.codigo +
                 "' order by tipo_movim desc, codigo_movimiento");
        ASSERT_TRUE(q.Open());
        for (q.First(); !q.Eof(); q.Next())
            tipos.push_back({c.codigo, q.FieldByName("codigo_movimiento").AsString().trimmed(),
                             q.FieldByName("tipo_movim").AsString().trimmed()});
    }
    // the sale the kinds that recover one take, made first by the sale's
    // first type; then every type of every kind
    // and the quotation the invoice of quotations takes, by the
    // quotations' first type
    for (const QString& clase : {QStringLiteral("C"), QStringLiteral("V")})
        for (const Tipo& v : tipos)
            if (v.clase == clase && (clase == "C" || v.movim == "S")) {
                const Tipo previa = v;
                tipos.insert(tipos.begin(), previa);
                break;
            }
    bool primera = true;
    for (const Tipo& t : tipos) {
        devuelve = t.movim == "E";
        const TClaseOperacion* c = nullptr;
        for (const TClaseOperacion& k : ClasesOperacion())
            if (k.codigo == t.clase)
                c = &k;
        // the feature a kind is offered by is on while it is walked
        gUsaOrdenesServicio = true;
        gCodigoPerfilCliente = "002";
        ASSERT_TRUE(!c->ofrecida || c->ofrecida()) << "kind " << t.clase.toStdString() << " not offered";
        gUsaOrdenesServicio = ordenes;
        gCodigoPerfilCliente = perfil;
        if (t.clase == "O")
            gUsaOrdenesServicio = true;
        if (t.clase == "J")
            gCodigoPerfilCliente = "002";

        ventana.reset();
        test::DescartaDMVenta(venta);
        venta = test::ConectaDMVenta();
        InicializaEstadoVenta();
        impresos.clear();
        Cajero("03");
        const QMap<QString, int> antes = Filas();
        const int idAntes = test::Valor("select coalesce(max(id_movimiento),0) from movimientos_maestro").toInt();
        QStringList dialogos;
        {
            const std::function<void(const QString&)> previo = ui::testing::SetFailureReporter([](const QString&) {});
            Script script;
            for (int i = 0; i < 30; ++i)
                script.Modal(Cajera(dialogos));
            Abre();
            Inicia(t.codigo);
            QString pasos;   // the quantity F12 and then F11 left, from the typed
            const bool abierta = !ventana->cmbOperacion->isEnabled();
            if (abierta) {
                data::DataSet& g = *venta->DataGridVenta;
                bool hay = false;
                for (int i = 0; i < g.RecordCount(); ++i)
                    hay = hay || !g.RowValue(i, g.FieldByName("Codigo").Index()).toString().isEmpty();
                if (!hay)
                    Teclea("1001");
                // F12 and F11 step the quantity of the line (down, never to
                // nothing, and up) but in the invoices, whose lines are the
                // documents they invoice
                if (g.RecordCount() > 0) {
                    g.First();
                    const double cantidad = g.FieldByName("Cantidad").AsFloat();
                    ventana->GridVentas->setCurrentIndex(ventana->GridVentas->model()->index(0, 1));
                    ventana->GridVentas->setFocus();
                    Tecla(Qt::Key_F12);
                    g.First();
                    pasos = QString::number(g.FieldByName("Cantidad").AsFloat() - cantidad);
                    Tecla(Qt::Key_F11);
                    g.First();
                    pasos += " " + QString::number(g.FieldByName("Cantidad").AsFloat() - cantidad);
                }
                Tecla(Qt::Key_F3);
            }
            if (!ventana->cmbOperacion->isEnabled())
                Tecla(Qt::Key_Escape);
            QStringList preguntas;
            for (const auto& r : script.Records())
                if (r.kind != Kind::Modal || r.className == "TFrmAviso" || r.className == "QDialog")
                    preguntas << r.text.simplified();
            const QMap<QString, int> despues = Filas();
            QStringList crecio;
            for (auto it = despues.begin(); it != despues.end(); ++it)
                if (it.value() != antes.value(it.key()))
                    crecio << it.key() + QString("%1%2").arg(it.value() > antes.value(it.key()) ? "+" : "")
                                             .arg(it.value() - antes.value(it.key()));
            const int folio = test::Valor("select coalesce(max(num_documento),0) from movimientos_maestro where "
                                          "id_movimiento>" + QString::number(idAntes))
                                  .toInt();
            const int id = test::Valor("select coalesce(max(id_movimiento),0) from movimientos_maestro").toInt();
            if (primera) {
                folioVenta = folio;
                idVenta = id;
            } else if (t.clase == "V" && t.movim == "S" && idDevuelto == 0)
                idDevuelto = id;
            // the movements the operation stored, with their totals
            QStringList movimientos;
            {
                data::Query q(DMComun->Conexion0());
                q.SetSQL("select cod_movimiento, total_movimiento from movimientos_maestro where id_movimiento>" +
                         QString::number(idAntes) + " order by id_movimiento");
                EXPECT_TRUE(q.Open());
                for (q.First(); !q.Eof(); q.Next())
                    movimientos << q.FieldByName("cod_movimiento").AsString().trimmed() + " " +
                                       QString::number(q.FieldByName("total_movimiento").AsFloat(), 'f', 2);
            }
            if (primera)
                cargo = movimientos.value(0).section(' ', 1);
            const QString que = t.clase + " " + t.codigo + " " + t.movim + (abierta ? " abierta" : " no abierta") +
                                "\n dialogos: " + dialogos.join(",") + "\n avisos: " + preguntas.join(" | ") +
                                "\n guardo: " + crecio.join(",") + " " + movimientos.join(",") +
                                "\n impreso: " + impresos.join(",") + "\n F12 F11: " + pasos;
            SCOPED_TRACE(que.toStdString());
            const bool factura = test::Valor("select ticket_o_factura from movimientos_tipos where codigo_movimiento='" +
                                             t.codigo + "'")
                                     .toString()
                                     .trimmed() == "F";
            const QString ticket = QString("ticket %1").arg(folio);
            const QString primero = dialogos.value(0);
            // each kind's rule: what it asks for first, what it stores,
            // charges and prints
            if (t.movim.isEmpty()) {
                // a type whose movement is not defined is no operation
                EXPECT_FALSE(abierta);
                EXPECT_EQ(preguntas, QStringList({"Operación " + t.codigo + " sin tipo de movimiento definido"}));
                EXPECT_TRUE(crecio.isEmpty());
            } else if (t.clase == "M") {
                // the warehouse's movements are the back office's
                EXPECT_FALSE(abierta);
                EXPECT_EQ(preguntas, QStringList({"Operación " + t.codigo + " no autorizada"}));
                EXPECT_TRUE(crecio.isEmpty());
            }
            if (t.clase == "F" || t.clase == "T") {
                EXPECT_TRUE(pasos.isEmpty() || pasos == "0 0");
            } else if (!pasos.isEmpty() && t.clase != "R") {
                EXPECT_NE(pasos, "0 0");
            }
            if (t.movim.isEmpty() || t.clase == "M") {
            } else if ((t.clase == "V" || t.clase == "J") && t.movim == "S") {
                // a sale: charged, its movement in the cut, its ticket or
                // its invoice
                EXPECT_EQ(movimientos, QStringList({t.codigo + " " + cargo}));
                EXPECT_TRUE(crecio.contains("cortes_detalle+1"));
                if (factura)
                    EXPECT_TRUE(crecio.contains("movimientos_facturas+1"));
                else
                    EXPECT_EQ(impresos, QStringList({ticket}));
            } else if ((t.clase == "V" || t.clase == "J") && t.movim == "E") {
                // a return: the sale recovered is given back
                EXPECT_EQ(primero, "TFrmRecuperaVentas");
                EXPECT_EQ(movimientos, QStringList({t.codigo + " -" + cargo}));
                EXPECT_TRUE(crecio.contains("cortes_detalle+1"));
                EXPECT_EQ(impresos, QStringList({ticket}));
            } else if (t.clase == "A") {
                // a layaway: chosen or new, stored with its payment
                EXPECT_EQ(primero, "TFrmBuscaApartados");
                EXPECT_TRUE(crecio.contains("apartados_maestro+1") && crecio.contains("apartados_pagos+1"));
                EXPECT_EQ(movimientos, QStringList({t.codigo + " " + cargo}));
                EXPECT_EQ(impresos, QStringList({ticket}));
            } else if (t.clase == "O") {
                // a service order: the order and its advance, no sale yet
                EXPECT_TRUE(crecio.contains("ordenes_servicio+1") && crecio.contains("cortes_detalle+1"));
                EXPECT_TRUE(movimientos.isEmpty());
                EXPECT_EQ(impresos.size(), 1);
            } else if (t.clase == "C") {
                // a quotation: stored, nothing charged
                EXPECT_EQ(primero, "TFrmBuscaCotizaciones");
                EXPECT_TRUE(crecio.contains("cotiza_maestro+1") && crecio.contains("cotiza_detalle+1"));
                EXPECT_TRUE(movimientos.isEmpty());
                EXPECT_FALSE(crecio.contains("cortes_detalle+1"));
            } else if (t.clase == "R") {
                // a reprint: the sale recovered printed again, nothing stored
                EXPECT_EQ(dialogos, QStringList({"TFrmRecuperaVentas"}));
                EXPECT_TRUE(crecio.isEmpty());
                EXPECT_EQ(impresos, QStringList({QString("ticket %1").arg(folioVenta)}));
            } else if (t.clase == "F") {
                // an invoice of tickets asks its customer first (the day's
                // global one its day); what it stores is compared by the
                // documents' sweep, which issues it
                EXPECT_EQ(primero, "TFrmPideCliente");
                EXPECT_TRUE(movimientos.isEmpty());
            } else if (t.clase == "T") {
                // an invoice of quotations starts from a quotation
                EXPECT_EQ(primero, "TFrmBuscaCotizaciones");
            } else if (t.clase == "S") {
                // a counter sale is asked to be ended, not paid here
                EXPECT_FALSE(dialogos.contains("TFrmPagos"));
                EXPECT_TRUE(movimientos.isEmpty());
            } else if (t.clase == "B") {
                // a customer payment: the customer, then his payments
                EXPECT_EQ(primero, "TFrmPideCliente");
                EXPECT_TRUE(dialogos.contains("TFrmAbonosClientes"));
                EXPECT_TRUE(movimientos.isEmpty());
            } else
                ADD_FAILURE() << "no rule written for the kind " << t.clase.toStdString();
            primera = false;
            script.Clear();
            ui::testing::SetFailureReporter(previo);
        }
        gUsaOrdenesServicio = ordenes;
        gCodigoPerfilCliente = perfil;
    }
    gDirectorioScripts = scriptsAntes;
}

} // namespace
