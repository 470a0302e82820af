// A document made after another is the same as the document made first.
// For every operation type of the registry the till posts, a document A
// with every optional part set (an end-of-sale promotion and one by tender,
// a line discount, a keyed card, a prescription's data, an invoice's text)
// is posted, the till starts a new operation as it does after each one, the
// database is put back as new, and a document B is made: B's stored rows,
// its printout and what it asked must equal B made in a new process on a new
// database. The types it cannot make are named with the reason.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <iostream>

#include "RegistroCorte.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

namespace {

using ui::testing::Script;

// The tables a till's operation writes; the rows of B, all of them.
const char* const kTablas[] = {"movimientos_maestro", "movimientos_detalle", "cortes_detalle",
                               "cortes_resumen",      "folios",              "promociones_otorgadas",
                               "cotiza_maestro",      "cotiza_detalle",      "movimientos_control_recetas",
                               "movimientos_facturas", "tarjetas_regalo"};

class DocumentosEstado : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        captura = trabajo.path() + "/captura/";
        ASSERT_TRUE(QDir().mkpath(captura));
        Ejecuta("delete from cajas");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1},
                                              {"nombre", "CAJA01"},
                                              {"tipo_de_maquina", "P"},
                                              {"leyenda_abajo1", "GRACIAS POR SU COMPRA"},
                                              {"impresora_ticket", captura},
                                              {"id_impresora_ticket", "EPSONT"}}),
                  "");
        caja.dm->RegistraImpresorasDefault();
        Ejecuta("update impresoras set columnas=0, vista_previa='N' where id_impresora='EPSONT'");
        Ejecuta("update generales set decimales=2, permite_vender_sin_existencia='S'");
        // a discount is authorised without a password
        Ejecuta("delete from fun_funciones where id_funcion=8");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 8},
                                                      {"descripcion", "Descuentos"},
                                                      {"con_clave", "N"}}),
                  "");
    }
    void TearDown() override
    {
        Ejecuta("delete from promociones_fin_venta");
        RegistroCorte::TearDown();
    }

    QString captura;   // the ticket printer's folder

    // The database as a new one: no operation, the stock and folios of the
    // seed, the cashier's cut open.
    void BaseNueva()
    {
        for (const char* t : kTablas)
            Ejecuta(QString("delete from ") + t);
        Ejecuta("delete from promociones_fin_venta");
        Ejecuta("update articulos_existencias set existencia=10 where sucursal='001'");
        for (const QString& f : QDir(captura).entryList(QDir::Files))
            QFile::remove(captura + f);
        AbreCorte("03", 100);
    }

    // The process as a new one starts it: every registered reset, the
    // modules made again, the till identified.
    void ProcesoNuevo()
    {
        caja.Descarta();
        InicializaVariablesGlobales();
        gDirectorioTrabajo = trabajo.path() + "/";
        gCaja = 1;
        ASSERT_TRUE(caja.Conecta());
        venta = caja.venta.get();
        ServiciosImprimeTicket.ImprimeTicketVenta = nullptr;   // the real ticket, to the folder
        ASSERT_TRUE(caja.dm->LocalizaCaja(1, ""));
    }

    // What the till does between two operations, then the type chosen.
    void NuevaOperacion(const QString& tipo)
    {
        venta->LimpiaOperacion();
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("Cajero").SetAsString("03");
        v.FieldByName("NombreCajero").SetAsString("CAJERO (03)");
        ASSERT_TRUE(v.Post());
    }

    // A line as the line validation leaves it, its own fields given.
    void Linea(const QString& codigo, double cantidad, double precio,
               const test::Valores& campos = {})
    {
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Append());
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("Precio").SetAsFloat(precio);
        g.FieldByName("cod_iva").SetAsString("A");
        g.FieldByName("PtjeIva").SetAsFloat(16);
        for (const auto& [campo, valor] : campos)
            g.FieldByName(campo).SetAsVariant(valor);
        g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    // The payment dialog's part: its promotion run as it opens, then the
    // whole total in one tender; posted and printed.
    void Cobra(const QString& tipo, const QString& sigla, const QString& tarjeta, Script& script)
    {
        gCalculaTotales = true;
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        QString formaPago;
        AplicaPromocionesPago(formaPago);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        const double total = venta->DataVenta->FieldByName("Total").AsFloat();
        if (!EsDocumentoSinPagos()) {
            Paga(sigla, total, tarjeta);
            data::DataSet& v = *venta->DataVenta;
            ASSERT_TRUE(v.Edit());
            v.FieldByName("TotalRecibido").SetAsFloat(total);
            v.FieldByName("Cambio").SetAsFloat(0);
            ASSERT_TRUE(v.Post());
        }
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra(tipo, folio, id, script)) << script.Report().toStdString();
    }

    static bool EsDocumentoSinPagos()
    {
        const QString clase = DMComun->DataTipoMov->FieldByName("tipo_de_operacion").AsString().trimmed();
        return clase == "C";
    }

    // A: every optional part the till's operation can hold.
    void DocumentoA(const QString& tipo)
    {
        NuevaOperacion(tipo);
        ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                    {{"porcentaje_descuento", 10},
                                     {"aplicar_con_otras_promociones", "S"},
                                     {"importe_venta_minimo", 0.01},
                                     {"importe_venta_maximo", 100000},
                                     {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                     {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
                  "");
        // and one by tender, chosen in its browser
        ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                    {{"cod_pago", "BAN"},
                                     {"porcentaje_descuento", 5},
                                     {"aplicar_con_otras_promociones", "S"},
                                     {"importe_venta_minimo", 0},
                                     {"importe_venta_maximo", 1},
                                     {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                     {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
                  "");
        Linea("1001", 3, 12, {{"Descuento1", 5}, {"Observaciones", "CON RECETA"}});
        Linea("1002", 1, 20, {{"Bonificacion", 1}});
        // what the prescription, the invoice data and the authorisations leave
        gUltimaCedulaReceta = "7654321";
        gUltimaFechaReceta = QDate(2024, 2, 1);
        gLeyendaAutorizo = "AUTORIZO JEFE";
        gDescuentoAutorizado = true;
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("ConceptoFactura").SetAsString("CONCEPTO DE A");
        v.FieldByName("ObservacionesFactura").SetAsString("Esta operación cancela la factura 9");
        ASSERT_TRUE(v.Post());
        Script script;
        script.Modal(1).Modal(1);   // the tender's promotion chosen, the discounts' notice
        Cobra(tipo, "BAN", "4111111111111111", script);
        Ejecuta("delete from promociones_fin_venta");
    }

    // B: an agreed discount on a line and on the whole, paid cash.
    void DocumentoB(const QString& tipo, Script& script)
    {
        NuevaOperacion(tipo);
        Linea("1001", 2, 10, {{"Descuento2", 3}, {"DescuentoPrevio2", 3}});
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("DescuentoFinVenta").SetAsFloat(5);
        ASSERT_TRUE(v.Post());
        Cobra(tipo, "EFE", {}, script);
    }

    // B as stored and printed: every row of the tables an operation writes
    // (dates and times left out, they are the clock's), the printer's jobs
    // (times masked) and what it asked.
    QString Huella(const Script& script)
    {
        QString r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return c.LastError();
        for (const char* t : kTablas) {
            QSqlQuery q(c.Database());
            if (!q.exec(QString("select * from %1").arg(t)))
                continue;
            QStringList filas;
            while (q.next()) {
                QStringList campos;
                const QSqlRecord reg = q.record();
                for (int i = 0; i < reg.count(); ++i) {
                    const QString nombre = reg.fieldName(i).toLower();
                    if (nombre.contains("fecha") || nombre.contains("hora"))
                        continue;
                    campos << nombre + "=" + q.value(i).toString();
                }
                filas << campos.join('|');
            }
            filas.sort();
            r += QString("[%1]\n%2\n").arg(t, filas.join('\n'));
        }
        static const QRegularExpression tiempo(
            R"(\d{1,2} [A-Z][a-z]{2} \d{4}|\d{1,2}[/-]\d{1,2}[/-]\d{2,4}|\d{4}[/-]\d{2}[/-]\d{2}|\d{1,2}:\d{2}(:\d{2})?( ?[ap]\.? ?m\.?)?)");
        for (const QString& f : QDir(captura).entryList(QDir::Files, QDir::Name)) {
            QFile a(captura + f);
            if (!a.open(QIODevice::ReadOnly))
                continue;
            QString texto = QString::fromLatin1(a.readAll());
            texto.replace(tiempo, "<t>");
            r += "[impreso]\n" + texto + "\n";
        }
        r += "[preguntas]\n" + script.Texts().join('\n');
        return r;
    }
};

TEST_F(DocumentosEstado, ADocumentMadeAfterAnotherIsTheSameAsMadeFirst)
{
    // the operation types of the registry, with what this oracle can make of each
    data::Connection c;
    ASSERT_TRUE(c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()));
    QSqlQuery q(c.Database());
    ASSERT_TRUE(q.exec("select codigo_movimiento, tipo_de_operacion, tipo_movim from movimientos_tipos "
                       "order by codigo_movimiento"));
    QStringList hechos, sinAlcance;
    std::vector<QString> codigos;
    while (q.next()) {
        const QString codigo = q.value(0).toString().trimmed();
        const QString clase = q.value(1).toString().trimmed();
        const QString movim = q.value(2).toString().trimmed();
        QString razon;
        if (clase == "V" && movim == "E")
            razon = "una devolución necesita la venta que devuelve";
        else if (clase == "F" || clase == "T")
            razon = "una factura de tickets o de cotización necesita los documentos que factura";
        else if (clase == "M")
            razon = "un movimiento de almacén lo hace la oficina, no la caja";
        else if (clase != "V" && clase != "C")
            razon = "clase " + clase + " sin documento de prueba";
        if (razon.isEmpty())
            codigos.push_back(codigo);
        else
            sinAlcance << codigo + ": " + razon;
    }
    // the classes an operation type may have, as the types' catalogue offers
    // them: a class with no type in the registry is named too
    QFile catalogo(qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                   "/backoffice/catalogs/CvnCatTipoMovimientos.cpp");
    ASSERT_TRUE(catalogo.open(QIODevice::ReadOnly));
    const QString fuente = QString::fromUtf8(catalogo.readAll());
    const QString lista = fuente.mid(fuente.indexOf("::LlenaTipos()"), 700);
    static const QRegularExpression claseRe(R"re("([A-Z]) +([A-ZÁÉÍÓÚ /]+)")re");
    int clases = 0;
    for (auto m = claseRe.globalMatch(lista); m.hasNext();) {
        const auto c = m.next();
        ++clases;
        if (Entero("select count(*) from movimientos_tipos where tipo_de_operacion='" + c.captured(1) + "'") == 0)
            sinAlcance << c.captured(1) + " " + c.captured(2).trimmed() +
                              ": ningún tipo de operación de esa clase en el registro";
    }
    EXPECT_GE(clases, 8) << "the catalogue's list of classes was not found";
    ASSERT_FALSE(codigos.empty());
    for (const QString& tipo : codigos) {
        SCOPED_TRACE(tipo.toStdString());
        // B first, in a new process on a new database
        ProcesoNuevo();
        BaseNueva();
        Script primero;
        DocumentoB(tipo, primero);
        const QString esperado = Huella(primero);
        if (HasFatalFailure())
            return;

        // A, then B in the same process on a database made new again
        ProcesoNuevo();
        BaseNueva();
        DocumentoA(tipo);
        if (HasFatalFailure())
            return;
        BaseNueva();
        Script despues;
        DocumentoB(tipo, despues);
        EXPECT_EQ(Huella(despues).toStdString(), esperado.toStdString());
        hechos << tipo;
    }
    // what the registry holds that this oracle could not make, named
    std::cout << "hechos: " << hechos.join(", ").toStdString() << "\n"
              << "sin alcance:\n  " << sinAlcance.join("\n  ").toStdString() << "\n";
    EXPECT_FALSE(hechos.isEmpty());
}

} // namespace
