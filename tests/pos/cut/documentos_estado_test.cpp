// A document made after another is the same as the document made first.
// For every operation type of the registry the till posts (and one of each
// class the types' catalogue offers that the registry holds none of, made
// by the rows its form writes), a document A with every optional part set
// (an end-of-sale promotion and one by tender, a line discount, a keyed
// card, a prescription's data, an invoice's text) is made, the till starts
// a new operation as it does after each one, the database is put back as
// new, and a document B is made: B's stored rows (every table the schema
// lists), its printouts (ticket and text, a graphic document's PDF text, an
// electronic document's XML) and what it asked must equal B made first in a
// process of its own (this executable started again) on a database as new.
// A of every kind comes before B, so a state one kind leaves another to
// find is seen too. Each sale and invoice type has an electronic twin (the
// type's row with the CFDI format the types' form offers), sealed with the
// authority's public test seal and stamped offline, so the XML B leaves is
// compared too. A customer payment is made through its payments window
// (A pays off two sales on credit, one with discounts; B pays one), and
// again as the payment of a return-type operation (ABDE, taken after a
// return was chosen). The global documents the types' catalogue knows by
// code are made as the cut's menu makes them (a global credit note after
// its invoice, for a ticket of an earlier day invoiced today), again issued
// as CFDI by their own types' rows, and the global credit notes again as
// the wallet's (profile 002, after a sale that loads a wallet). An exchange
// is made in profile 002 with the wallet on, paid with the card service's
// gift card, and a sale sells gift cards of both kinds (the service's
// answers given by its seam, as the authority's stamp is given offline). What a document needs first (the sale a
// return returns, the ticket an invoice invoices, the sales a payment pays)
// is made the same way both times. The types and classes it cannot make are
// named with the reason.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "RegistroCorte.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnRecuperaDocumentos.h"
#include "pos/cut/CvnBuscaCortes.h"
#include <QDateEdit>
#include "pos/cut/CvnCortesCaja.h"
#include "pos/cut/CvnFacturaGlobal.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "pos/till/CvnVentas.h"

namespace {

using ui::testing::Script;

// The copies of the database as new are kept under this prefix.
const QString kCopia = QStringLiteral("zze_");

// The authority's public test seal has expired: an electronic document is
// dated inside its validity, the same date both times.
bool SellaEnVigencia(const TDatosComprobanteFiscal& datos, QString& mensaje)
{
    TDatosComprobanteFiscal d = datos;
    d.fechaHora = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = nullptr;
    const bool ok = GeneraComprobanteFiscal(d, mensaje);
    ServiciosComprobanteFiscal.GeneraComprobanteFiscal = SellaEnVigencia;
    return ok;
}

// A document kind the oracle makes: the operation type, and for a sale the
// pharmacy's profile that asks prescriptions, or the cut that declares the
// operations of that type.
struct Documento {
    QString codigo, clase, movim, descripcion;
    QString base{};   // an electronic twin's type, else the type itself
    bool receta = false;
    bool corte = false;
    bool electronico = false;   // a global document issued as CFDI
    bool monedero = false;      // the global credit note of the wallet's operations
    bool regalo = false;        // a sale of gift cards, with the card service
    QString Nombre() const
    {
        return codigo + (receta ? " (receta, perfil 027)" : QString()) + (corte ? " (corte de caja)" : QString()) +
               (electronico ? " (CFDI)" : QString()) + (monedero ? " (nota de monedero, perfil 002)" : QString()) +
               (regalo ? " (tarjetas de regalo, perfil 002)" : QString());
    }
};

class DocumentosEstado : public RegistroCorte {
protected:
    // A window nobody answers is not reported while this lives.
    struct Silencio {
        std::function<void(const QString&)> antes = ui::testing::SetFailureReporter([](const QString&) {});
        ~Silencio() { ui::testing::SetFailureReporter(antes); }
    };
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        captura = trabajo.path() + "/captura/";
        cfd = trabajo.path() + "/cfd/";
        scripts = trabajo.path() + "/scripts/";
        for (const QString& d : {captura, cfd, scripts})
            ASSERT_TRUE(QDir().mkpath(d));
        // the demo's text invoice format, named as the demo names it
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi",
                                scripts + "FACTURA_GRAFICA.fdi"));
        scriptsAntes = gDirectorioScripts;
        gDirectorioScripts = scripts;
        Ejecuta("update movimientos_tipos set formato_impresion='FACTURA_GRAFICA.FDI' "
                "where formato_impresion='factura_grafica'");
        // the sale with a ticket as the installer makes it (a test before
        // this one may have left it printing invoices)
        Ejecuta("update movimientos_tipos set ticket_o_factura='T', formato_impresion='' "
                "where codigo_movimiento='010'");
        // what an earlier test of this process left under the movement and
        // counter-sale numbers these documents take again
        Ejecuta("delete from movimientos_monedero");
        Ejecuta("delete from mostrador_detalle");
        Ejecuta("delete from mostrador_maestro");
        Ejecuta("delete from cajas");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1},
                                              {"nombre", "CAJA01"},
                                              {"tipo_de_maquina", "P"},
                                              {"leyenda_abajo1", "GRACIAS POR SU COMPRA"},
                                              {"impresora_ticket", captura},
                                              {"id_impresora_ticket", "EPSONT"},
                                              {"impresora_facturas", captura},
                                              {"impresora_cortes", captura},
                                              {"id_impresora_facturas", "TXTA"}}),
                  "");
        caja.dm->RegistraImpresorasDefault();
        Ejecuta("update impresoras set columnas=0, vista_previa='N' where id_impresora='EPSONT'");
        Ejecuta("delete from impresoras where id_impresora='TXTA'");
        Ejecuta("insert into impresoras (id_impresora, nombre, tipo_impresora, vista_previa) values "
                "('TXTA','TEXTO','A','N')");
        // the fiscal invoice keeps its PDF on the reports printer, shown
        // before it is printed
        Ejecuta("delete from impresoras where id_impresora='PDFA'");
        Ejecuta("insert into impresoras (id_impresora, nombre, tipo_impresora, columnas, vista_previa) values "
                "('PDFA','PDF','A',80,'S')");
        Ejecuta("update cajas set id_impresora_reportes='PDFA' where numero=1");
        Rutas();
        Ejecuta("update generales set decimales=2, permite_vender_sin_existencia='S'");
        // a discount is authorised without a password
        Ejecuta("delete from fun_funciones where id_funcion=8");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 8},
                                                      {"descripcion", "Descuentos"},
                                                      {"con_clave", "N"}}),
                  "");
        // the rights of the cut, the customer payments and the invoice of an
        // earlier day's ticket asked without a password
        for (int f : {29, 39, 40, 44, 51, 56}) {
            Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(f));
            Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                            "values (%1,'FUNCION %1','N','N')").arg(f));
        }
        Ejecuta("update generales set pedir_fondo_inicio='N'");
        // the card's voucher prints under the ticket
        Ejecuta("update pagos set imprime_voucher='S', pide_lectura_banda='S', es_tarjeta_credito='S' where cod_pago='BAN'");
        {
            QFile pagare(scripts + "PAGARE_BAN.txt");
            ASSERT_TRUE(pagare.open(QIODevice::WriteOnly));
            for (int i = 1; i <= 17; ++i)
                pagare.write(i == 15 ? "COPIA CLIENTE\r\n" : QString("PAGARE LINEA %1\r\n").arg(i).toLatin1());
        }
        // the stored-value service's gift card: the tender of an exchange
        Ejecuta("delete from pagos where cod_pago='TRJ'");
        Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, afecta_saldos, tipo_pago, tipo_cambio, "
                "limite_pago) values ('TRJ','TARJETA DE REGALO',8,'N','J',1,50000)");
        // a tender on the customer's credit: the sales a customer payment pays
        Ejecuta("delete from pagos where cod_pago='CRE'");
        Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, afecta_saldos, tipo_pago, tipo_cambio, "
                "limite_pago) values ('CRE','CREDITO CLIENTE',9,'1','N',1,50000)");
        Ejecuta("delete from clientes where numero_cliente=77");
        Ejecuta("insert into clientes (numero_cliente, sucursal, nombre, rfc) values (77, '001', "
                "'CLIENTE 77', 'XAXX010101000')");
        // a wallet load, sold in the department of 1002
        Ejecuta("delete from articulos_maestro where cod_articulo='MONC'");
        Ejecuta("insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, cod_cate1, cod_iva, "
                "inventariable, activo, tipo_articulo) select 'MONC', 'CARGA MONEDERO', 'CARGA DE MONEDERO', cod_cate1, "
                "cod_iva, 'N', 'S', 'C' from articulos_maestro where cod_articulo='1002'");
        // the gift cards the card service activates, sold in the department
        // of 1002: one that a gift's remarks name, one that carries none
        Ejecuta("delete from articulos_maestro where cod_articulo in ('TREGJ','TREGG')");
        Ejecuta("insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, cod_cate1, cod_iva, "
                "inventariable, activo, tipo_articulo) select concat('TREG', t.tipo), concat('TARJETA REGALO ', t.tipo), "
                "concat('TARJETA DE REGALO ', t.tipo), cod_cate1, cod_iva, 'N', 'S', t.tipo from articulos_maestro, "
                "(select 'J' tipo union select 'G') t where cod_articulo='1002'");
        // the wallet's and gift cards' articles are stocked at the branch, as
        // the article form leaves them: the till sells (and recovers) them
        for (const char* codigo : {"MONC", "TREGJ", "TREGG"}) {
            Ejecuta(QString("delete from articulos_existencias where cod_articulo='%1'").arg(codigo));
            Ejecuta("drop temporary table if exists existencia_nueva");
            Ejecuta("create temporary table existencia_nueva as select * from articulos_existencias where "
                    "cod_articulo='1002'");
            Ejecuta(QString("update existencia_nueva set cod_articulo='%1'").arg(codigo));
            Ejecuta("insert into articulos_existencias select * from existencia_nueva");
            Ejecuta("drop temporary table existencia_nueva");
        }
        // the article of line 1 is sold with a prescription where the
        // pharmacy's profile asks for one
        Ejecuta("update articulos_maestro set cod_cate4='AC' where cod_articulo='1001'");
        // electronic documents: the authority's public test seal, stamped
        // by the provider's offline seam
        const QString sello = "/work/shared/testdata/cfdi/CSD01_AAA010101AAA";
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
                "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000'");
        Ejecuta("update sucursales set cfd_version='3.0', cfd_pac='EDICOM', cfd_usuario_pac='pac', "
                "cfd_password_pac='pac', cfd_url_pac='https://127.0.0.1:9/', cfd_archivo_cer='" + sello +
                ".cer', cfd_archivo_key='" + sello + ".key', cfd_password_cer='12345678a'");
    }
    void TearDown() override
    {
        for (const QString& t : copias)
            test::Exec("drop table if exists " + kCopia + t);
        gDirectorioScripts = scriptsAntes;
        gEsFarmacia = false;
        gCodigoPerfilCliente.clear();
        gUsaOrdenesServicio = false;
        gUsuario.clear();
        gUsaAutorizacionBancaria = false;
        gUsaMonedero = false;
        ServiciosPideDatosMonederoElectronico = {};
        ServiciosImprimeCorte = {};
        ServiciosComprobanteFiscal = {};
        gFormatoCFD.clear();
        RegistroCorte::TearDown();
    }

    QString captura;   // the ticket and text-document printer's folder
    QString cfd;       // the electronic and graphic documents' folder
    QString scripts;   // the format files
    QString scriptsAntes;
    QStringList copias;                 // every table, copied as new
    std::map<QString, QString> sumas;   // each table's checksum as new
    int ultimoId = 0;                   // the last operation posted

    static QStringList Tablas()
    {
        QStringList r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return r;
        QSqlQuery q(c.Database());
        q.exec("select table_name from information_schema.tables where table_schema=database() and "
               "table_type='BASE TABLE' order by table_name");
        while (q.next())
            if (!q.value(0).toString().startsWith(kCopia))
                r << q.value(0).toString();
        return r;
    }

    static std::map<QString, QString> Sumas(const QStringList& tablas)
    {
        std::map<QString, QString> r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return r;
        QSqlQuery q(c.Database());
        q.exec("checksum table " + tablas.join(','));
        while (q.next())
            r[q.value(0).toString().section('.', -1)] = q.value(1).toString();
        return r;
    }

    // The folders this process prints into.
    void Rutas()
    {
        Ejecuta("update cajas set impresora_ticket=" + data::Quote(captura) + ", impresora_facturas=" +
                data::Quote(captura) + ", impresora_cortes=" + data::Quote(captura) + ", impresora_reportes=" +
                data::Quote(captura) + " where numero=1");
        Ejecuta("update sucursales set cfd_directorio_archivos=" + data::Quote(cfd) + " where id_sucursal='001'");
    }

    // The database as this test set it up is "new": every table is copied
    // once, and put back whenever its checksum says it changed. A process
    // started to make B first takes the new database of the process that
    // started it (`base`), with its own folders.
    void BaseNueva(const QString& base = {})
    {
        if (copias.isEmpty()) {
            copias = Tablas();
            ASSERT_FALSE(copias.isEmpty());
            if (!base.isEmpty()) {
                for (const QString& t : copias) {
                    Ejecuta("truncate table " + t);
                    Ejecuta("insert into " + t + " select * from " + base + "." + kCopia + t);
                }
                Rutas();
            }
            for (const QString& t : copias) {
                Ejecuta("drop table if exists " + kCopia + t);
                Ejecuta("create table " + kCopia + t + " like " + t);
                Ejecuta("insert into " + kCopia + t + " select * from " + t);
            }
            sumas = Sumas(copias);
        } else {
            const auto ahora = Sumas(copias);
            for (const QString& t : copias) {
                if (ahora.count(t) && sumas.count(t) && ahora.at(t) == sumas.at(t))
                    continue;
                Ejecuta("truncate table " + t);
                Ejecuta("insert into " + t + " select * from " + kCopia + t);
            }
        }
        for (const QString& d : {captura, trabajo.path() + "/"})
            for (const QString& f : QDir(d).entryList(QDir::Files))
                QFile::remove(d + f);
        QDir(cfd).removeRecursively();
        QDir().mkpath(cfd);
        AbreCorte("03", 100);
    }

    // The process as a new one starts it: every registered reset, the
    // modules made again, the till identified.
    void ProcesoNuevo(const Documento& d)
    {
        caja.Descarta();
        InicializaVariablesGlobales();
        gDirectorioTrabajo = trabajo.path() + "/";
        gDirectorioScripts = scripts;
        gCaja = 1;
        ASSERT_TRUE(caja.Conecta());
        Perfil(d);
        gUsaOrdenesServicio = true;
        venta = caja.venta.get();
        ServiciosImprimeTicket.ImprimeTicketVenta = nullptr;   // the real ticket, to the folder
        ServiciosImprimeCorte = {};
        gUsuario = "03";
        gUsaAutorizacionBancaria = true;   // a till with a bank terminal
        gFormatoCFD = QStringLiteral("EDICOM_SIN_CONEXION");   // its configuration file's stamping
        ServiciosComprobanteFiscal.GeneraComprobanteFiscal = SellaEnVigencia;
        ASSERT_TRUE(caja.dm->LocalizaCaja(1, ""));
    }

    // What the till reads at start: the pharmacy's profile for a document
    // with a prescription.
    static void Perfil(const Documento& d)
    {
        gEsFarmacia = d.receta;
        // an exchange is the wallet's: profile 002 with its card service
        const bool monedero = d.clase == "J" || d.monedero || d.regalo;
        gCodigoPerfilCliente = d.receta ? QStringLiteral("027") : monedero ? QStringLiteral("002") : QString();
        gUsaMonedero = monedero;
        ServiciosPideDatosMonederoElectronico = {};
        if (monedero) {
            // the card service answers as it does for a card with balance: the
            // card given, its balance and stan kept
            ServiciosPideDatosMonederoElectronico.ValidaTarjetaPago = [](const QString&, const QString&,
                                                                         QString& tarjeta, double) {
                if (tarjeta.isEmpty())
                    tarjeta = QStringLiteral("6000123412341234567");
                gUltimoSaldoMonedero = 1000;
                gUltimoStanMonedero = QStringLiteral("000777");
                return true;
            };
            ServiciosPideDatosMonederoElectronico.AplicaMonederosPagos = [](bool) { return true; };
            ServiciosPideDatosMonederoElectronico.AplicaMonederosVenta = [](bool) { return true; };
        }
    }

    static QString Tipo(const char* campo)
    {
        return DMComun->DataTipoMov->FieldByName(QLatin1String(campo)).AsString().trimmed();
    }

    // What the till does between two operations, then the type chosen as
    // the sale window starts it: its currency, tenders and taxes, how it
    // prints and the check of its format.
    void NuevaOperacion(const QString& tipo)
    {
        venta->LimpiaOperacion();
        ASSERT_TRUE(BuscaTipoMovimiento(tipo)) << tipo.toStdString();
        gOperacionReimpresion = Tipo("tipo_de_operacion") == "R";
        gMonedaFactura = Tipo("tipo_moneda_factura");
        ASSERT_TRUE(DMComun->CargaGenerales());
        // with the wallet an exchange takes only the service's gift cards, and
        // every other operation the rest
        if (gUsaMonedero)
            ASSERT_TRUE(CargaFormasPago(data::Fragment(
                (Tipo("tipo_de_operacion") == "J" ? QStringLiteral("=") : QStringLiteral("<>")) +
                data::Quote(QStringLiteral("J")))));
        else
            ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        ASSERT_TRUE(CargaImpuestos());
        ASSERT_TRUE(BuscaTipoMovimiento(tipo));
        fiscal = false;
        gImprimirTicketFactura = Tipo("ticket_o_factura");
        if (gImprimirTicketFactura.isEmpty() || gImprimirTicketFactura == "P")
            gImprimirTicketFactura = "T";
        if (gImprimirTicketFactura == "F" || gImprimirTicketFactura == "N") {
            QString mensaje;
            ASSERT_TRUE(ValidaConfiguracionCFD(Tipo("formato_impresion"), mensaje)) << mensaje.toStdString();
            fiscal = gEsFormatoCFDI || gEsFormatoCFD;
        }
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
        g.FieldByName("IdRenglonVenta").SetAsInteger(g.RecordCount() + 1);
        g.FieldByName("CodCate1").SetAsString(
            Texto("select cod_cate1 from articulos_maestro where cod_articulo=" + data::Quote(codigo)));
        g.FieldByName("Descripcion").SetAsString(
            Texto("select descripcion_corta from articulos_maestro where cod_articulo=" + data::Quote(codigo)));
        g.FieldByName("DescripcionLarga").SetAsString(
            Texto("select descripcion_larga from articulos_maestro where cod_articulo=" + data::Quote(codigo)));
        for (const auto& [campo, valor] : campos)
            g.FieldByName(campo).SetAsVariant(valor);
        g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
        ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    }

    // The lines a recovery brought, each with its total as the grid's own
    // check leaves it (this fixture's grid posts without it).
    void TotalesRecuperados()
    {
        data::DataSet& g = *venta->DataGridVenta;
        for (g.First(); !g.Eof(); g.Next()) {
            if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || g.FieldByName("Total").AsFloat() != 0)
                continue;
            ASSERT_TRUE(g.Edit());
            g.FieldByName("Total").SetAsFloat(venta->CalculaTotalRenglon());
            ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
        }
    }

    void Encabezado(const test::Valores& campos)
    {
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        for (const auto& [campo, valor] : campos)
            v.FieldByName(campo).SetAsVariant(valor);
        ASSERT_TRUE(v.Post());
    }

    // The payment dialog's part: its promotion run as it opens, then
    // `parte` of the total (the whole when 1) in one tender; posted and
    // printed.
    void Cobra(const QString& tipo, const QString& sigla, const QString& tarjeta, Script& script,
               double parte = 1, bool terminal = false)
    {
        gCalculaTotales = true;
        // a customer payment's subtotal is what its payments window summed
        const bool abono = Tipo("tipo_de_operacion") == "B";
        if (!abono)
            venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        QString formaPago;
        AplicaPromocionesPago(formaPago);
        if (!abono)
            venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
        const double total = venta->DataVenta->FieldByName("Total").AsFloat();
        // the till's F3 charges nothing of an empty document
        ASSERT_GT(venta->DataVenta->FieldByName("SubTotal").AsFloat(), 0) << "No hay nada por pagar";
        if (Tipo("tipo_de_operacion") != "C") {
            const double pagado = gAnticipoOrdenServicio > 0 ? gAnticipoOrdenServicio
                                                             : std::round(total * parte * 100) / 100;
            Paga(sigla, pagado, tarjeta);
            if (terminal) {
                // the card passed through the bank terminal: its approval and
                // the voucher it printed, written into the tender's row
                data::DataSet& fp = *venta->DataFormasPago;
                ASSERT_TRUE(fp.Locate("Sigla", sigla));
                ASSERT_TRUE(fp.Edit());
                fp.FieldByName("NumAutorizacion").SetAsString("123456");
                fp.FieldByName("IdSeguimientoBanco").SetAsString("98765432");
                fp.FieldByName("FormaLecturaTarjeta").SetAsString("S");
                fp.FieldByName("Voucher").SetAsString("PRUEBA DE AUTORIZACION|TARJETA 4111|TOTAL $ " +
                                                      QString::number(pagado, 'f', 2) + "|FIRMA|");
                ASSERT_TRUE(fp.Post());
            }
            Encabezado({{"TotalRecibido", pagado}, {"Cambio", 0}, {"RestaPorPagar", total - pagado}});
        }
        int folio = 0;
        ASSERT_TRUE(Registra(tipo, folio, ultimoId, script)) << script.Report().toStdString();
    }

    // A graphic document's window, left with Esc once it has made its PDF
    // and tried the printer.
    static void VentanaGrafica(Script& script)
    {
        if (!gEsFormatoCFCBB && !gEsCotizacionGrafica)
            return;
        script.Modal([](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return ui::testing::DialogResult;
        });
    }

    // A fiscal invoice's preview, closed once it has made its PDF.
    void VentanaFiscal(Script& script) const
    {
        if (fiscal)
            script.Modal(0);
    }
    bool fiscal = false;   // the operation's type issues a fiscal invoice

    // The promotions A takes: one at the end of the sale, one by tender.
    void Promociones()
    {
        ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                    {{"porcentaje_descuento", 10},
                                     {"aplicar_con_otras_promociones", "S"},
                                     {"importe_venta_minimo", 0.01},
                                     {"importe_venta_maximo", 100000},
                                     {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                     {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                    {{"cod_pago", "BAN"},
                                     {"porcentaje_descuento", 5},
                                     {"aplicar_con_otras_promociones", "S"},
                                     {"importe_venta_minimo", 0},
                                     {"importe_venta_maximo", 1},
                                     {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                     {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
                  "");
    }

    // What the prescription, the invoice data, the authorisations, the
    // customer and the salesperson leave in an operation.
    void PartesOpcionales()
    {
        ASSERT_TRUE(DMComun->LocalizaCliente(77, "001"));
        venta->AsignaClienteVenta(77, 0, "001", "CLIENTE 77", "XAXX010101000", 0);
        // the salesperson by his users' row, as the salesperson dialog gives it
        venta->AsignaVendedorVenta("03", Texto("select nombre from fun_usuarios where clave_usuario='03'").trimmed());
        gUltimaCedulaReceta = "7654321";
        gUltimaFechaReceta = QDate(2024, 2, 1);
        gLeyendaAutorizo = "AUTORIZO JEFE";
        gDescuentoAutorizado = true;
        Encabezado({{"ConceptoFactura", "CONCEPTO DE A"},
                    {"ObservacionesFactura", "Esta operación cancela la factura 9"},
                    {"MotivoDevolucion", "1"}});
    }

    // A global document's optional parts: its header keeps no salesperson,
    // so where it is printed again it is made without one.
    void PartesDelGlobal()
    {
        PartesOpcionales();
        if (globalSinVendedor)
            Encabezado({{"CodigoVendedor", QString()}, {"NombreVendedor", QString()}});
    }
    bool globalSinVendedor = false;

    // The lines of a document: A's with a discount, a rebate and a
    // prescription, B's with an agreed discount.
    void Lineas(bool completo)
    {
        if (completo) {
            Linea("1001", 3, 12,
                  {{"Descuento1", 5}, {"Observaciones", "CON RECETA"}, {"CodCate4", "AC"},
                   {"CedulaDoctorReceta", "7654321"}, {"FechaReceta", QDate(2024, 2, 1)}});
            Linea("1002", 1, 20, {{"Bonificacion", 1}});
        } else {
            Linea("1001", 2, 10, {{"Descuento2", 3}, {"DescuentoPrevio2", 3}, {"CodCate4", "AC"},
                                  {"CedulaDoctorReceta", "1234567"},
                                  {"FechaReceta", QDate(2024, 3, 1)}});
            Encabezado({{"DescuentoFinVenta", 5}});
        }
    }

    // The past sale the till recovers: the browser of past sales shows it,
    // and its folio is chosen.
    bool Recupera(int id, Script& script)
    {
        script.Modal([id](QDialog& d) {
            auto& f = static_cast<TFrmRecuperaVentas&>(d);
            f.edtBuscar->setText(QString::number(id));
            f.BuscaDatos();
            f.mnuAceptarClick();
            if (d.isVisible())
                d.reject();
            return ui::testing::DialogResult;
        });
        return RecuperaVentas();
    }

    // The customer of the optional parts, in the header as the till puts
    // the customer it found.
    void Cliente77()
    {
        ASSERT_TRUE(DMComun->LocalizaCliente(77, "001"));
        venta->AsignaClienteVenta(77, 0, "001", "CLIENTE 77", "XAXX010101000", 0);
    }

    // What a document needs first, made the same way before A and before
    // B: the sale a return returns, the ticket an invoice invoices and the
    // sales on credit a customer payment pays (the first with discounts).
    void Preparacion(const Documento& d)
    {
        ultimoId = 0;
        creditos.clear();
        // a global document is issued as CFDI when its own type's row prints
        // the electronic format (the program knows it by its code): the
        // invoice and the note that follows it, as the types' form writes them
        // the wallet's operations of the period: a sale that loads a wallet
        // and grants the sale's own wallet credit
        if (d.monedero) {
            const QString tipo = ClaseVenta();
            NuevaOperacion(tipo);
            Linea("1002", 1, 20);
            Linea("MONC", 1, 50, {{"Tipo_articulo", "C"}, {"IdMonedero", "6000123412341234567"}});
            gImporteMonedero = 3.5;
            gTarjetaMonedero = QStringLiteral("6000123412341234567");
            Script script;
            Cobra(tipo, "EFE", {}, script);
        }
        if (d.electronico) {
            ASSERT_FALSE(formatoCfdi.isEmpty());
            Ejecuta("update movimientos_tipos set ticket_o_factura='F', formato_impresion=" +
                    data::Quote(formatoCfdi) + ", puerto_impresion_factura='R' where codigo_movimiento in (" +
                    data::Quote("FA" + d.codigo.mid(2)) + "," + data::Quote("NC" + d.codigo.mid(2)) + ")");
        }
        if (d.clase == "B") {
            const QString tipo = ClaseVenta();
            for (int i = 0; i < 2; ++i) {
                NuevaOperacion(tipo);
                Cliente77();
                if (i == 0) {
                    Linea("1001", 4, 10, {{"Descuento1", 5}});
                    Encabezado({{"DescuentoFinVenta", 5}, {"ConceptoFactura", "CONCEPTO A CREDITO"}});
                } else {
                    Linea("1002", 2, 20);
                }
                Script script;
                Cobra(tipo, "CRE", {}, script);
                creditos << ultimoId;
            }
            // sold an hour ago: a charge and its payment are never the
            // same second (they share the key of the account's rows)
            Ejecuta("update clientes_cobrar_detalle set fecha_opera=date_sub(fecha_opera, interval 1 hour)");
        }
        if ((d.clase == "V" && d.movim == "E") || d.clase == "F" || d.clase == "R") {
            ASSERT_FALSE(ClaseVenta().isEmpty()) << "no sale type to make the document from";
            // an electronic credit note returns an invoiced sale: the
            // sale's electronic twin
            QString tipo = ClaseVenta();
            if (d.base != d.codigo && d.clase == "V")
                for (const auto& [gemelo, base] : gemelos)
                    if (base == tipo)
                        tipo = gemelo;
            NuevaOperacion(tipo);
            Linea("1001", 4, 10);
            Linea("1002", 2, 20);
            Script script;
            VentanaFiscal(script);
            Cobra(tipo, "EFE", {}, script);
            vendida = ultimoId;
            // a global credit note credits the tickets of an earlier day
            // invoiced in its period: one sold yesterday, invoiced now
            if (EsGlobal(d) && d.base.startsWith("NC") && !d.monedero) {
                QStringList globales;
                for (const QString& g : Globales())
                    globales << data::Quote(g);
                const QString facturaTickets =
                    Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='F' and "
                          "codigo_movimiento not in (" + globales.join(',') + ")");
                ASSERT_FALSE(facturaTickets.isEmpty()) << "no invoice of tickets to invoice a past sale";
                NuevaOperacion(tipo);
                Linea("1002", 1, 20);
                Script ayer;
                Cobra(tipo, "EFE", {}, ayer);
                const int pasada = ultimoId;
                Ejecuta(QString("update movimientos_maestro set fecha_hora_movim=date_sub(fecha_hora_movim, "
                                "interval 1 day) where id_movimiento=%1").arg(pasada));
                NuevaOperacion(facturaTickets);
                Script factura;
                ASSERT_TRUE(Recupera(pasada, factura)) << factura.Report().toStdString();
                VentanaFiscal(factura);
                int folio = 0;
                venta->CalculaTotalVenta();
                ASSERT_TRUE(RegistraOperacion(facturaTickets, "03", folio, 0, 0, ultimoId))
                    << factura.Report().toStdString();
            }
        }
        // the invoice of a quotation invoices one quoted before
        const QString cotiza =
            Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='C'");
        if (d.clase == "T" && !cotiza.isEmpty()) {
            NuevaOperacion(cotiza);
            Linea("1001", 4, 10);
            Linea("1002", 2, 20);
            Script script;
            VentanaGrafica(script);
            Cobra(cotiza, "EFE", {}, script);
            cotizada = Entero("select max(num_cotiza) from cotiza_maestro");
        }
    }
    int vendida = 0;
    int cotizada = 0;
    std::function<void()> alEmpezar;   // what the cashier does as the document starts
    // called once what a global document follows (the sale it holds, the
    // invoice a note follows) is made, as the document itself starts
    std::function<void()> alDocumento;
    QList<int> creditos;   // the sales on credit, in the order made

    // A's sale takes a counter sale in too: one made before it.
    void MostradorParaA(const Documento& d)
    {
        mostrador = 0;
        const QString s = Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='S'");
        if (d.clase != "V" || d.movim != "S" || s.isEmpty())
            return;
        NuevaOperacion(s);
        Linea("1002", 1, 20, {{"Descuento1", 10}});
        venta->CalculaSubtotalVenta();
        Script script;
        script.Modal(6);
        ASSERT_TRUE(TerminaVentaMostrador()) << script.Report().toStdString();
        mostrador = Entero("select max(numero_operacion) from mostrador_maestro");
    }
    int mostrador = 0;

    // The first sale of the registry, one with a ticket if there is one.
    static QString ClaseVenta()
    {
        return Texto("select codigo_movimiento from movimientos_tipos where tipo_de_operacion='V' and "
                     "tipo_movim='S' order by ticket_o_factura<>'T', codigo_movimiento limit 1");
    }

    // A (completo) or B of the document's kind, as the till makes it.
    void Hace(const Documento& d, bool completo, Script& script)
    {
        if (d.corte) {
            Documento operacion = d;
            operacion.corte = false;
            Hace(operacion, completo, script);
            if (!HasFatalFailure())
                Corte(completo, script);
            return;
        }
        NuevaOperacion(d.codigo);
        if (alEmpezar)
            alEmpezar();
        if (completo && !EsGlobal(d))
            Promociones();
        // A's card passes through the terminal, B's number is keyed
        // an exchange is paid with the service's gift card
        const bool canje = d.clase == "J";
        const QString sigla = canje ? QStringLiteral("TRJ") : QStringLiteral("BAN");
        const QString tarjeta = canje ? (completo ? QStringLiteral("6000123412341234567")
                                                  : QStringLiteral("6000765476547654321"))
                                : completo ? QStringLiteral("4111111111111111")
                                           : QStringLiteral("5555444433331111");
        // the tender's promotion chosen, the discounts' notice
        const auto promociones = [&] {
            if (completo)
                script.Modal(1).Modal(1);
        };
        if (EsGlobal(d)) {
            // a global credit note follows its invoice, as the cut's menu
            // makes them: the invoice, then the note when tickets of an
            // earlier day were invoiced in its period
            const bool nota = d.base.startsWith("NC") && !d.monedero;
            const bool mes = d.base.endsWith('M');
            const QString factura = "FA" + d.base.mid(2);
            const QString codigoNota = "NC" + d.base.mid(2);
            // the period's tickets in one invoice: A's holds A's sale too
            if (completo) {
                Documento a{ClaseVenta(), "V", "S", {}};
                Hace(a, true, script);
                if (HasFatalFailure())
                    return;
            }
            if (!nota && !d.monedero && alDocumento)
                alDocumento();
            NuevaOperacion(factura);
            // the customer the till's customer prompt asks for a global
            // invoice: the type's, else the public (customer 0), chosen
            const int cliente = std::max(0, Tipo("cliente_factura_fin_dia").toInt());
            if (DMComun->LocalizaCliente(cliente, "001"))
                venta->AsignaClienteVenta(cliente, 0, "001",
                                          DMComun->DataClientes->FieldByName("nombre").AsString().trimmed(),
                                          DMComun->DataClientes->FieldByName("rfc").AsString().trimmed(), 0);
            QDateTime ahora;
            DMComun->FechaHoraServidor(ahora);
            const QDate desde = mes ? QDate(ahora.date().year(), ahora.date().month(), 1) : ahora.date();
            const QDate hasta = mes ? desde.addMonths(1).addDays(-1) : ahora.date();
            const QDateTime inicio(desde, QTime(0, 0)), fin(hasta, QTime(23, 59, 59));
            gFechaHoraFacturaGlobalRecuperada =
                mes ? FechaHoraFacturaMes(ahora.date(), ahora) : FechaHoraFacturaDia(ahora.date(), ahora);
            gVentaPorDepartamento = true;
            bool notaTickets = false, notaMonedero = false;
            ASSERT_TRUE(GeneraFacturaGlobal(factura, codigoNota, notaTickets, notaMonedero, inicio, fin))
                << script.Report().toStdString();
            if (completo && !nota)
                PartesDelGlobal();
            VentanaGrafica(script);
            VentanaFiscal(script);
            int folio = 0;
            ASSERT_TRUE(RegistraOperacion(factura, "03", folio, 0, 0, ultimoId)) << script.Report().toStdString();
            if (nota || d.monedero) {
                if (nota)
                    ASSERT_TRUE(notaTickets) << "no ticket of an earlier day invoiced in the period";
                else
                    ASSERT_TRUE(notaMonedero) << "no wallet operation in the period";
                const QDateTime fechaHora = gFechaHoraFacturaGlobalRecuperada;
                const int cliente = venta->DataVenta->FieldByName("NumeroCliente").AsInteger();
                if (alDocumento)
                    alDocumento();
                NuevaOperacion(d.codigo);
                gFechaHoraFacturaGlobalRecuperada = fechaHora;
                gGenerandoNotaCreditoGlobal = true;
                if (DMComun->LocalizaCliente(cliente, "001"))
                    venta->AsignaClienteVenta(cliente, 0, "001",
                                              DMComun->DataClientes->FieldByName("nombre").AsString().trimmed(),
                                              DMComun->DataClientes->FieldByName("rfc").AsString().trimmed(), 0);
                const bool hecha = d.monedero ? GeneraNotaCreditoMonedero(d.codigo, inicio, fin)
                                              : GeneraNotaCreditoGlobal(d.codigo, inicio, fin);
                if (hecha && completo)
                    PartesDelGlobal();
                if (hecha) {
                    VentanaGrafica(script);
                    VentanaFiscal(script);
                    EXPECT_TRUE(RegistraOperacion(d.codigo, "03", folio, 0, 0, ultimoId))
                        << script.Report().toStdString();
                }
                gGenerandoNotaCreditoGlobal = false;
                ASSERT_TRUE(hecha) << script.Report().toStdString();
            }
        } else if (d.clase == "F" || d.clase == "R" || (d.clase == "V" && d.movim == "E")) {
            ASSERT_TRUE(Recupera(vendida, script)) << script.Report().toStdString();
            if (completo && d.clase != "R")
                PartesOpcionales();
            if (d.clase == "F" || d.clase == "R") {
                VentanaFiscal(script);
                int folio = 0;
                venta->CalculaTotalVenta();
                ASSERT_TRUE(RegistraOperacion(d.codigo, "03", folio, 0, 0, ultimoId))
                    << script.Report().toStdString();
            } else {
                promociones();
                VentanaFiscal(script);
                Cobra(d.codigo, sigla, tarjeta, script, 1, completo);
            }
        } else if (d.clase == "T") {
            // the quotation chosen in its search, its lines brought by it
            const int numero = cotizada;
            script.Modal([numero](QDialog& m) {
                auto& f = static_cast<TFrmBuscaCotizaciones&>(m);
                f.edtBuscar->setText(QString::number(numero));
                QString mensaje;
                m.done(f.RecuperaCotizacion(mensaje) ? QDialog::Accepted : QDialog::Rejected);
                return ui::testing::DialogResult;
            });
            int elegida = 0;
            ASSERT_TRUE(BuscaCotizacion(elegida)) << script.Report().toStdString();
            TotalesRecuperados();
            if (completo)
                PartesOpcionales();
            promociones();
            VentanaFiscal(script);
            Cobra(d.codigo, sigla, tarjeta, script, 1, completo);
        } else if (d.clase == "B") {
            // the customer's open charges in the payments window: A pays
            // both off, B the one with discounts; F3 charges their sum
            // the payment of a return-type operation: the till's payments
            // command takes it when the operation chosen is a return
            if (d.codigo == QLatin1String("ABDE")) {
                const QString devolucion = Texto("select min(codigo_movimiento) from movimientos_tipos where "
                                                 "tipo_de_operacion='V' and tipo_movim='E'");
                ASSERT_FALSE(devolucion.isEmpty()) << "no return type to take ABDE from";
                NuevaOperacion(devolucion);
                NuevaOperacion(d.codigo);
            }
            Cliente77();
            if (completo)
                PartesOpcionales();
            const QList<int> paga = completo ? creditos : creditos.mid(0, 1);
            script.Modal([paga](QDialog& m) {
                auto* f = qobject_cast<TFrmAbonosClientes*>(&m);
                if (!f)
                    return 0;
                for (int id : paga)
                    if (DMVenta->DataGridAbonos->Locate("IdMovimOpera", id))
                        f->RestaPagarClick();
                f->PagarClick();
                return ui::testing::DialogResult;
            });
            static std::function<void()> cobro;
            cobro = [&] { Cobra(d.codigo, sigla, tarjeta, script, 1, completo); };
            const auto antes = gCobraAbonosCliente;
            gCobraAbonosCliente = [](QWidget*) {
                cobro();
                return ::testing::Test::HasFatalFailure() ? kResultadoModalCancelado : kResultadoModalOk;
            };
            PideAbonosCliente();
            gCobraAbonosCliente = antes;
            cobro = nullptr;
        } else if (d.clase == "S") {
            Lineas(completo);
            if (completo)
                PartesOpcionales();
            venta->CalculaSubtotalVenta();
            script.Modal(6);   // "Terminar ... ?" Yes
            ASSERT_TRUE(TerminaVentaMostrador()) << script.Report().toStdString();
        } else if (d.clase == "O") {
            Lineas(completo);
            if (completo)
                PartesOpcionales();
            venta->CalculaSubtotalVenta();
            // the advance asked: a part of the total
            script.Modal([](QDialog& m) {
                auto& f = static_cast<TFrmMonto&>(m);
                f.EdtMonto->setText("5.00");
                f.BtnAceptar->click();
                return ui::testing::DialogResult;
            });
            bool continua = false;
            ASSERT_TRUE(TerminaOrdenServicio(continua)) << script.Report().toStdString();
            if (continua) {
                promociones();
                Cobra(d.codigo, sigla, tarjeta, script, 1, completo);
            }
        } else if (d.clase == "A") {
            Lineas(completo);
            if (completo)
                PartesOpcionales();
            ASSERT_TRUE(ValidaTerminaApartado());
            promociones();
            Cobra(d.codigo, sigla, tarjeta, script, 0.5, completo);
        } else if (d.regalo) {
            // gift cards the service activates: A two of either kind with the
            // gift's remarks and an article, B one
            if (completo) {
                Linea("TREGJ", 1, 100, {{"Tipo_articulo", "J"}, {"IdMonedero", "6000111122223333444"},
                                        {"Observaciones", "FELIZ CUMPLEANOS"}});
                Linea("TREGG", 2, 50, {{"Tipo_articulo", "G"}, {"IdMonedero", "6000555566667777888"}});
                Linea("1002", 1, 20);
                PartesOpcionales();
            } else {
                Linea("TREGJ", 1, 30, {{"Tipo_articulo", "J"}, {"IdMonedero", "6000999988887777666"}});
            }
            promociones();
            Cobra(d.codigo, sigla, tarjeta, script, 1, completo);
        } else {
            Lineas(completo);
            if (completo && mostrador > 0) {
                RecuperaVentaMostrador(mostrador, nullptr);
                TotalesRecuperados();
            }
            if (completo)
                PartesOpcionales();
            promociones();
            VentanaGrafica(script);
            VentanaFiscal(script);
            Cobra(d.codigo, sigla, tarjeta, script, 1, completo);
        }
        Ejecuta("delete from promociones_fin_venta");
    }

    // The cashier's declaration at the end of his shift: A's short of cash,
    // B's whole; confirmed, its report printed.
    void Corte(bool completo, Script& script)
    {
        // the cashier leaves the till, then asks for his cut
        const int folio = gFolioCorte;
        const QDateTime fechaHora = gFechaHoraCorte;
        DesasignaCajero();
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        QString mensaje;
        ASSERT_TRUE(AbreCorteResumen("03", ' ', folio, mensaje, fechaHora)) << mensaje.toStdString();
        script.Modal([completo](QDialog& d) {
            auto* f = qobject_cast<TFrmCortesCaja*>(&d);
            if (!f)
                return 0;
            data::DataSet& fp = *DMVenta->DataFormasPago;
            if (fp.Locate("Sigla", "EFE")) {
                fp.Edit();
                fp.FieldByName("ImporteEntregadoPesos").SetAsFloat(completo ? 50 : 120);
            }
            QTest::mouseClick(f->BtnTotal, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        script.Modal(6);   // Yes
        script.Modal([](QDialog& d) {   // the report shown before it is printed
            QTest::keyClick(&d, Qt::Key_F3);
            return 2;
        });
        DeclaraCorte(0);
    }

    // B as stored and printed: the rows of every table that changed from
    // the database as new (dates and times left out, they are the clock's),
    // the printers' jobs, the text of each PDF and each XML (times and
    // seals masked), and what it asked.
    QString Huella(const Script& script)
    {
        static const QRegularExpression tiempo(
            R"(\d{1,2} [A-Za-z]{3} \d{4}|\d{1,2}[/-]\d{1,2}[/-]\d{2,4}|\d{4}[/-]\d{2}[/-]\d{2}(T\d{2}:\d{2}:\d{2})?|\d{8}_\d{6}|\d{1,2}:\d{2}(:\d{2})?( ?[ap]\.? ?m\.?)?)");
        static const QRegularExpression sello(R"re((Sello|sello|UUID|Certificado|NoCertificado)="[^"]*")re");
        static const QRegularExpression uuid(R"re((UUID)="[^"]*")re");
        QString r;
        data::Connection c;
        if (!c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            return c.LastError();
        const auto ahora = Sumas(copias);
        for (const QString& t : copias) {
            if (ahora.count(t) && sumas.count(t) && ahora.at(t) == sumas.at(t))
                continue;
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
                // a text a row keeps may hold the clock too (an audit row's)
                filas << campos.join('|').replace(tiempo, "<t>");
            }
            filas.sort();
            r += QString("[%1]\n%2\n").arg(t, filas.join('\n'));
        }
        for (const QString& d : {captura, cfd, trabajo.path() + "/"}) {
            // the electronic documents' folder holds one folder a month
            QStringList archivos;
            QDirIterator it(d, QDir::Files, d == cfd ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
            while (it.hasNext())
                archivos << QDir(d).relativeFilePath(it.next());
            archivos.sort();
            for (const QString& f : archivos) {
                if (f.endsWith(".log", Qt::CaseInsensitive))
                    continue;   // the log's times are the clock's
                QString texto;
                if (f.endsWith(".pdf", Qt::CaseInsensitive)) {
                    QProcess p;
                    p.start("pdftotext", {"-layout", d + f, "-"});
                    p.waitForFinished(30000);
                    texto = QString::fromUtf8(p.readAllStandardOutput());
                } else {
                    QFile a(d + f);
                    if (!a.open(QIODevice::ReadOnly))
                        continue;
                    texto = f.endsWith(".xml", Qt::CaseInsensitive) ? QString::fromUtf8(a.readAll())
                                                                     : QString::fromLatin1(a.readAll());
                }
                // an electronic document is sealed on a fixed date: its seal
                // follows what it holds, only its stamp's UUID is the provider's
                texto.replace(f.endsWith(".xml", Qt::CaseInsensitive) ? uuid : sello, "\\1=<s>");
                texto.replace(tiempo, "<t>");
                static const QRegularExpression dia(R"(\d{4}/\d{2}/|\d{8})");
                QString nombre = f;
                nombre.replace(tiempo, "<t>").replace(dia, "<d>");
                r += "[impreso " + nombre + "]\n" + texto + "\n";
            }
        }
        QString preguntas = "[preguntas]\n" + script.Texts().join('\n') + "\n[sin respuesta]\n" +
                            script.Failures().join('\n');
        preguntas.replace(tiempo, "<t>");
        return r + preguntas;
    }

    // Every operation type of the registry, with what this oracle can make
    // of each; the classes the types' catalogue offers that the registry
    // holds no type of are made by the rows its form writes, or named.
    std::vector<Documento> Documentos(QStringList& sinAlcance)
    {
        std::vector<Documento> r;
        bool hayCorte = false;
        QFile catalogo(qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                       "/backoffice/catalogs/CvnCatTipoMovimientos.cpp");
        EXPECT_TRUE(catalogo.open(QIODevice::ReadOnly));
        const QString fuente = QString::fromUtf8(catalogo.readAll());
        // the kinds the types' catalogue offers, from their one table
        int clases = 0;
        for (const TClaseOperacion& c : ClasesOperacion()) {
            ++clases;
            if (Entero("select count(*) from movimientos_tipos where tipo_de_operacion='" + c.codigo + "'") > 0)
                continue;
            CreaTipo(c.codigo, c.texto.mid(1).trimmed());
        }
        EXPECT_GE(clases, 8) << "the table of the kinds of operation was not found";
        // the global documents the cut's menu makes that the registry
        // holds none of: as the types' form writes one, the row of a global
        // document it holds under the new code
        QStringList globales;
        for (const QString& g : Globales())
            globales << data::Quote(g);
        const QString modelo = Texto("select min(codigo_movimiento) from movimientos_tipos where codigo_movimiento in (" +
                                     globales.join(',') + ")");
        for (const QString& g : Globales()) {
            if (Entero("select count(*) from movimientos_tipos where codigo_movimiento=" + data::Quote(g)) > 0)
                continue;
            if (modelo.isEmpty()) {
                sinAlcance << g + ": el registro no tiene documento global del que hacerlo";
                continue;
            }
            Ejecuta("drop temporary table if exists tipo_nuevo");
            Ejecuta("create temporary table tipo_nuevo as select * from movimientos_tipos where codigo_movimiento=" +
                    data::Quote(modelo));
            Ejecuta("update tipo_nuevo set codigo_movimiento=" + data::Quote(g) + ", descripcion=" +
                    data::Quote("GLOBAL " + g));
            Ejecuta("insert into movimientos_tipos select * from tipo_nuevo");
            Ejecuta("drop temporary table tipo_nuevo");
        }
        // the payment the till posts when the operation chosen is a return,
        // as the types' form writes it
        if (Entero("select count(*) from movimientos_tipos where codigo_movimiento='ABDE'") == 0)
            CreaTipo("B", "ABONO DE DEVOLUCIONES", "ABDE");
        // what is made outside the operation types' registry
        sinAlcance << "el dialogo del monedero y de tarjetas de regalo: sus respuestas las da su costura "
                      "(el servicio de tarjetas es externo); sus propias pruebas lo recorren contra un servicio "
                      "de prueba (las tarjetas de regalo se venden, con la respuesta de la costura)";
        sinAlcance << "conteo de inventario: lo hace la oficina, que este ejecutable de la caja no enlaza; lo "
                      "compara el oráculo de conteos de la oficina";
        sinAlcance << "documento de cambio de precios y costos: lo hace y lo aplica la oficina (su ventana de "
                      "cambios de precios), que este ejecutable de la caja no enlaza; lo compara el oráculo de "
                      "documentos de la oficina";

        data::Connection c;
        EXPECT_TRUE(c.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()));
        Gemelos(fuente, c, sinAlcance);
        QSqlQuery q(c.Database());
        EXPECT_TRUE(q.exec("select codigo_movimiento, tipo_de_operacion, tipo_movim, descripcion "
                           "from movimientos_tipos order by codigo_movimiento"));
        while (q.next()) {
            Documento d{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                        q.value(2).toString().trimmed(), q.value(3).toString().trimmed()};
            d.base = gemelos.count(d.codigo) ? gemelos.at(d.codigo) : d.codigo;
            const QString razon = RazonSinAlcance(d);
            if (!razon.isEmpty()) {
                sinAlcance << d.codigo + ": " + razon;
                continue;
            }
            r.push_back(d);
            // a global document again issued as CFDI
            if (EsGlobal(d) && !formatoCfdi.isEmpty()) {
                Documento e = d;
                e.electronico = true;
                r.push_back(e);
            }
            // a global credit note again as the wallet's, after its invoice
            if (EsGlobal(d) && d.base.startsWith("NC")) {
                Documento m = d;
                m.monedero = true;
                r.push_back(m);
            }
            // a sale is made again in the pharmacy that asks prescriptions,
            // again selling gift cards, and its cut is declared
            if (d.clase == "V" && d.movim == "S" && d.base == d.codigo) {
                Documento receta = d;
                receta.receta = true;
                r.push_back(receta);
                Documento regalo = d;
                regalo.regalo = true;
                r.push_back(regalo);
                if (!hayCorte) {
                    Documento corte = d;
                    corte.corte = hayCorte = true;
                    r.push_back(corte);
                }
            }
        }
        return r;
    }

    // The day's global invoice (the month's is named: its month is not
    // this test's to close).
    static bool EsGlobal(const Documento& d) { return d.clase == "F" && Globales().contains(d.base); }

    // The global documents, known to the program by their codes: the codes
    // the types' catalogue rules hold as global.
    static QStringList Globales()
    {
        static QStringList r;
        if (!r.isEmpty())
            return r;
        QFile reglas(qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                     "/backoffice/catalogs/CvnReglasTipoMovimiento.cpp");
        EXPECT_TRUE(reglas.open(QIODevice::ReadOnly));
        const QString fuente = QString::fromUtf8(reglas.readAll());
        const QString lista = fuente.mid(fuente.indexOf("globales{"), 80).section('}', 0, 0);
        static const QRegularExpression codigoRe(R"re("([A-Z]{4})")re");
        for (auto m = codigoRe.globalMatch(lista); m.hasNext();)
            r << m.next().captured(1);
        EXPECT_GE(r.size(), 2) << "the catalogue's global documents were not found";
        return r;
    }

    static QString RazonSinAlcance(const Documento& d)
    {
        if (d.clase == "M")
            return "un movimiento de almacén (pedido, entrada, salida) lo hace la oficina, que este ejecutable "
                   "de la caja no enlaza; lo comparan los oráculos de pedidos de la oficina";
        return {};
    }

    // Each sale, exchange and invoice type the oracle makes gets an electronic twin:
    // its row under a code of its own, printing a fiscal invoice in the
    // first CFDI format the types' form offers, as the form writes it. The
    // other classes' documents are not fiscal vouchers (the sale or invoice
    // that ends them is).
    std::map<QString, QString> gemelos;   // twin -> its type
    QString formatoCfdi;                  // the CFDI format the twins print
    void Gemelos(const QString& fuente, data::Connection& c, QStringList& sinAlcance)
    {
        gemelos.clear();
        formatoCfdi.clear();
        const QString lista = fuente.mid(fuente.indexOf("kFormatosElectronicos{"), 300);
        static const QRegularExpression formatoRe(R"re("(CF[A-Z]*)_([A-Z]+)")re");
        QString formato;
        for (auto m = formatoRe.globalMatch(lista.left(lista.indexOf(';'))); m.hasNext();) {
            const auto f = m.next();
            if (f.captured(1) == "CFDI" && formato.isEmpty())
                formato = f.captured(0).remove('"');
            else if (f.captured(1) == "CFDI")
                sinAlcance << f.captured(0).remove('"') + ": el mismo XML que " + formato +
                                  ", solo cambia la hoja del PDF";
            else
                sinAlcance << f.captured(0).remove('"') +
                                  ": la sucursal emite CFDI 3.0 y una sucursal emite un solo tipo de comprobante";
        }
        EXPECT_FALSE(formato.isEmpty()) << "the form's electronic formats were not found";
        if (formato.isEmpty())
            return;
        formatoCfdi = formato;
        QSqlQuery q(c.Database());
        EXPECT_TRUE(q.exec("select codigo_movimiento, tipo_de_operacion, tipo_movim, descripcion "
                           "from movimientos_tipos order by codigo_movimiento"));
        QStringList otras;
        int n = 0;
        // the twins an earlier test of this process made are in the
        // database already: made again, not twinned
        static std::set<QString> hechos;
        while (q.next()) {
            const Documento d{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                              q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                              q.value(0).toString().trimmed()};
            if (hechos.count(d.codigo))
                continue;
            if (EsGlobal(d))
                continue;   // issued as CFDI under its own code
            if (d.clase != "V" && d.clase != "F" && d.clase != "J") {
                if (!otras.contains(d.clase))
                    otras << d.clase;
                continue;
            }
            if (!RazonSinAlcance(d).isEmpty())
                continue;   // named with its type
            const QString codigo = QString("E%1").arg(++n, 3, 10, QLatin1Char('0'));
            Ejecuta("drop temporary table if exists gemelo");
            Ejecuta("create temporary table gemelo as select * from movimientos_tipos where codigo_movimiento=" +
                    data::Quote(d.codigo));
            Ejecuta("update gemelo set codigo_movimiento=" + data::Quote(codigo) +
                    ", ticket_o_factura='F', formato_impresion=" + data::Quote(formato) +
                    ", puerto_impresion_factura='R'");
            Ejecuta("delete from movimientos_tipos where codigo_movimiento=" + data::Quote(codigo));
            Ejecuta("insert into movimientos_tipos select * from gemelo");
            Ejecuta("drop temporary table gemelo");
            gemelos[codigo] = d.codigo;
            hechos.insert(codigo);
        }
        sinAlcance << "gemelo electronico de las clases " + otras.join(", ") +
                          ": su documento no es el comprobante fiscal (lo es la venta o factura que los termina)";
    }

    // A type of class `clase` as the types' catalogue writes a new one:
    // the sale's row with its code, name and class, and what the kind rules
    // set for that class.
    void CreaTipo(const QString& clase, const QString& nombre, QString codigo = {})
    {
        // the till's payments command takes a customer payment as ABON
        if (codigo.isEmpty())
            codigo = clase == "B" ? QStringLiteral("ABON") : "Z" + clase + "01";
        Ejecuta("drop temporary table if exists tipo_nuevo");
        Ejecuta("create temporary table tipo_nuevo as select * from movimientos_tipos where codigo_movimiento='010'");
        QString sql = "update tipo_nuevo set codigo_movimiento=" + data::Quote(codigo) +
                      ", descripcion=" + data::Quote(nombre) + ", tipo_de_operacion=" + data::Quote(clase) +
                      ", ticket_o_factura='T', formato_impresion='', ptje_minimo_pago_apartado=0, "
                      "importe_minimo_apartado=0";
        if (QString("SOCFR").contains(clase))
            sql += ", tipo_movim='N'";
        if (!QString("VJOT").contains(clase))
            sql += ", salida_sin_pago='N'";
        if (clase == "O")
            sql += ", termina_ordenes_en_ventas='N'";
        if (clase == "S" || clase == "O")
            sql += ", tipo_recibo_impresion='R'";   // the receipt printed
        Ejecuta(sql);
        Ejecuta("insert into movimientos_tipos select * from tipo_nuevo");
        Ejecuta("drop temporary table tipo_nuevo");
    }
};

TEST_F(DocumentosEstado, ADocumentMadeAfterAnotherIsTheSameAsMadeFirst)
{
    // a window nobody answers is part of what a document asked: B's are
    // compared, not failed on
    const Silencio silencio;
    QStringList hechos, sinAlcance;
    const std::vector<Documento> documentos = Documentos(sinAlcance);
    bool primeraVuelta = true;
    ASSERT_FALSE(documentos.empty());
    // in a process of its own (this executable again), B made first on a
    // new database: its print is written to the file given
    const QString hijo = qEnvironmentVariable("CORVANTA_DOCUMENTO_HIJO");
    if (!hijo.isEmpty()) {
        for (const Documento& d : documentos) {
            if (d.Nombre() != hijo)
                continue;
            ProcesoNuevo(d);
            BaseNueva(qEnvironmentVariable("CORVANTA_DOCUMENTO_BASE"));
            Preparacion(d);
            Script primero;
            Hace(d, false, primero);
            QFile f(qEnvironmentVariable("CORVANTA_DOCUMENTO_HUELLA"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Huella(primero).toUtf8());
            return;
        }
        FAIL() << "no such document: " << hijo.toStdString();
    }
    BaseNueva();   // the database as new, copied for the processes that make B first
    // while a fault is chased, the B documents may be narrowed by a pattern
    const QRegularExpression soloB(qEnvironmentVariable("CORVANTA_DOCUMENTOS_B"));
    for (const Documento& d : documentos) {
        if (!soloB.match(d.Nombre()).hasMatch())
            continue;
        SCOPED_TRACE(d.Nombre().toStdString());
        // B first, in a new process on a new database
        const QString archivo = trabajo.path() + "/huella_b.txt";
        QFile::remove(archivo);
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("CORVANTA_DOCUMENTO_HIJO", d.Nombre());
        entorno.insert("CORVANTA_DOCUMENTO_HUELLA", archivo);
        entorno.insert("CORVANTA_DOCUMENTO_BASE", test::DatabaseName());
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=DocumentosEstado.ADocumentMadeAfterAnotherIsTheSameAsMadeFirst"});
        ASSERT_TRUE(proceso.waitForFinished(300000));
        const QString salida = QString::fromLocal8Bit(proceso.readAll());
        ASSERT_EQ(proceso.exitCode(), 0) << salida.toStdString();
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << salida.toStdString();
        const QString esperado = QString::fromUtf8(f.readAll());

        // A of every kind, then B in the same process on a database made
        // new again
        ProcesoNuevo(d);
        for (const Documento& a : documentos) {
            SCOPED_TRACE("A: " + a.Nombre().toStdString());
            Perfil(a);
            BaseNueva();
            Preparacion(a);
            MostradorParaA(a);
            Script script;
            Hace(a, true, script);
            if (primeraVuelta && qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
                QFile f(qEnvironmentVariable("CORVANTA_HUELLAS") + "/A " + a.Nombre() + ".txt");
                if (f.open(QIODevice::WriteOnly))
                    f.write(Huella(script).toUtf8());
            }
            if (primeraVuelta && !script.Failures().isEmpty())
                std::cout << a.Nombre().toStdString() << ", A: " << script.Failures().join("; ").toStdString()
                          << "\n";
            if (HasFatalFailure())
                return;
        }
        primeraVuelta = false;
        Perfil(d);
        BaseNueva();
        Preparacion(d);
        Script despues;
        Hace(d, false, despues);
        const QString obtenido = Huella(despues);
        EXPECT_EQ(obtenido.toStdString(), esperado.toStdString());
        if (qEnvironmentVariableIsSet("CORVANTA_HUELLAS")) {
            QFile f(qEnvironmentVariable("CORVANTA_HUELLAS") + "/" + d.Nombre() + ".txt");
            if (f.open(QIODevice::WriteOnly))
                f.write((esperado + "\n=====\n" + obtenido).toUtf8());
        }
        hechos << d.Nombre();
    }
    // what the registry holds that this oracle could not make, named
    std::cout << "hechos: " << hechos.join(", ").toStdString() << "\n"
              << "sin alcance:\n  " << sinAlcance.join("\n  ").toStdString() << "\n";
    EXPECT_FALSE(hechos.isEmpty());
}

// --- a document printed again ---------------------------------------------------

// Every document the till can print again, printed again by each way it
// reprints, after other documents were made and with the till standing on
// another customer: a reprint is the document as printed first, but for
// what a reprint adds by its rule (the "Reimpresion" block with who
// authorised it and when, the titles "FACTURA"/"NOTA CREDITO" of a text
// document, the balance of a wallet tender it leaves out). The documents are made as the oracle above makes them: each
// type of the registry, to a customer of its own (with an RFC), to the
// general public chosen at the till (customer 0), and to none; printed
// again by the reprint operation (the registry's kind R) through the
// recovery of past sales.
class Reimpresiones : public DocumentosEstado {
protected:
    // A file as written: its text (a PDF's by its text) and when.
    struct Impreso {
        QString texto;
        QDateTime hora;
    };
    // Every file the printers and the till's folders hold, by path.
    QMap<QString, Impreso> Impresos() const
    {
        QMap<QString, Impreso> r;
        for (const QString& d : {captura, cfd, trabajo.path() + "/"}) {
            QDirIterator it(d, QDir::Files, d == cfd ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
            while (it.hasNext()) {
                const QString f = it.next();
                if (f.endsWith(".log", Qt::CaseInsensitive) || f.contains("huella"))
                    continue;
                const QDateTime hora = QFileInfo(f).lastModified();
                if (f.endsWith(".pdf", Qt::CaseInsensitive)) {
                    QProcess p;
                    p.start("pdftotext", {"-layout", f, "-"});
                    p.waitForFinished(30000);
                    r.insert(f, {QString::fromUtf8(p.readAllStandardOutput()), hora});
                } else {
                    QFile a(f);
                    if (a.open(QIODevice::ReadOnly))
                        r.insert(f, {f.endsWith(".xml", Qt::CaseInsensitive) ? QString::fromUtf8(a.readAll())
                                                                              : QString::fromLatin1(a.readAll()),
                                     hora});
                }
            }
        }
        return r;
    }

    // What a step printed: the files it wrote new or wrote again (a
    // document file may be written again with the same text); a printer's
    // job by its text alone (its number is the folder's), a document file by
    // its name too.
    static QStringList Nuevos(const QMap<QString, Impreso>& antes, const QMap<QString, Impreso>& despues,
                              const QString& carpetaTrabajos)
    {
        QStringList r;
        for (auto it = despues.begin(); it != despues.end(); ++it)
            if (!antes.contains(it.key()) || antes[it.key()].hora != it->hora || antes[it.key()].texto != it->texto) {
                const QString nombre = it.key().startsWith(carpetaTrabajos)
                                           ? QStringLiteral("[trabajo]")
                                           : "[" + QFileInfo(it.key()).fileName() + "]";
                r << nombre + "\n" + it->texto;
            }
        r.sort();
        return r;
    }

    // A printout as compared: the clock's figures masked and the marks of a
    // reprint's rule taken out. A reprint names the movement it recovered,
    // `propio` (any, when 0); a movement the document itself recovered (the
    // sale a return returned) stays.
    static QString Comparable(QString texto, const QString& descripcionTipo, bool reimpreso, int propio = 0)
    {
        static const QRegularExpression tiempo(
            R"(\d{1,2} [A-Za-z]{3} \d{4}|\d{1,2}[/-]\d{1,2}[/-]\d{2,4}|\d{4}[/-]\d{2}[/-]\d{2}(T\d{2}:\d{2}:\d{2})?|\d{8}_\d{6}|\d{1,2}:\d{2}(:\d{2})?( ?[ap]\.? ?m\.?)?)");
        texto.replace(tiempo, "<t>");
        QStringList lineas = texto.split(QRegularExpression("\r\n|\n"));
        // a reprint recovers its movement, and a ticket names the movement it recovered
        if (reimpreso)
            lineas.removeIf([propio](const QString& l) {
                const QString t = l.trimmed();
                return t.startsWith("Id.Mov.Recuperado:") &&
                       (propio == 0 || t.mid(18).remove(',').trimmed().toInt() == propio);
            });
        // the reprint block: "Reimpresion", who authorised it, when
        for (int i = 0; i < lineas.size(); ++i)
            if (lineas[i].trimmed() == "Reimpresion") {
                lineas.removeAt(i);
                if (i < lineas.size() && lineas[i].trimmed() == gLeyendaAutorizo.trimmed())
                    lineas.removeAt(i);
                if (i < lineas.size() && lineas[i].trimmed() == "<t> <t>")
                    lineas.removeAt(i);
                --i;
            }
        // a wallet tender's balance, which a reprint's rule leaves out
        for (int i = 1; i < lineas.size(); ++i)
            if (lineas[i].startsWith("SALDO $") && lineas[i - 1].startsWith("# **"))
                lineas.removeAt(i--);
        texto = lineas.join('\n');
        // a text document's title: the type's own, "FACTURA " or "NOTA CREDITO " on a reprint
        for (const QString& titulo : {descripcionTipo.trimmed(), QStringLiteral("FACTURA"), QStringLiteral("NOTA CREDITO")})
            if (!titulo.isEmpty())
                texto.replace(QRegularExpression("(^|\\s)" + QRegularExpression::escape(titulo) + "(?=\\s|$)",
                                                 QRegularExpression::MultilineOption),
                              "\\1<titulo>");
        // a PDF's text is its words: the title a reprint prints moves the
        // columns pdftotext lays out
        if (texto.section('\n', 0, 0).endsWith(".pdf]", Qt::CaseInsensitive))
            texto.replace(QRegularExpression(" {2,}"), "  ");
        return texto;
    }

    // The documents compared: the files of each document, not the printer's
    // jobs (the same texts, by number) nor a card's voucher, which is the
    // payment's and not the document's (a reprint takes no payment).
    static bool Comparado(const QString& impreso)
    {
        return !impreso.startsWith("[trabajo]") && !impreso.startsWith("[Pagare_");
    }

    // The reprint operation through the recovery of past sales, as the sale
    // window runs it: the movement recovered (its own document chosen when
    // it has a ticket and an invoice), the invoice data for a document, the
    // reprint posted. Its printouts, or the message that stopped it.
    QString ReimprimeOperacion(const QString& codigo, int id, const QString& documento, Script& script)
    {
        NuevaOperacion(codigo);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("la operacion de reimpresion no empezo");
        // what the search said while the choice was asked
        auto avisos = std::make_shared<QStringList>();
        script.Modal([id, documento, avisos](QDialog& d) {
            auto& f = static_cast<TFrmRecuperaVentas&>(d);
            f.edtBuscar->setText(QString::number(id));
            // a movement with a ticket and an invoice asks which
            Script eleccion;
            if (!documento.isEmpty())
                eleccion.Modal([documento](QDialog& o) {
                    for (QPushButton* b : o.findChildren<QPushButton*>())
                        if (b->text().remove('&') == documento)
                            b->click();
                    return ui::testing::DialogResult;
                });
            f.BuscaDatos();
            *avisos << eleccion.Texts();
            f.mnuAceptarClick();
            if (d.isVisible())
                d.reject();
            return ui::testing::DialogResult;
        });
        if (!RecuperaVentas())
            return "la recuperacion no lo recupero: " + (script.Texts() + *avisos).join("; ");
        TotalesRecuperados();
        if (gImprimirTicketFactura == "F") {
            script.Modal([](QDialog& d) {
                static_cast<TfrmDatosFactura&>(d).BtnImprimir->click();
                return ui::testing::DialogResult;
            });
            VentanaGrafica(script);
            if (!PideDatosFactura(true))
                return "los datos de la factura no se aceptaron: " + script.Texts().join("; ");
        }
        VentanaGrafica(script);
        VentanaFiscal(script);
        int folio = 0, otro = 0;
        if (!RegistraOperacion(Tipo("codigo_movimiento"), "03", folio, 0, 0, otro))
            return "no se registro la reimpresion: " + script.Texts().join("; ");
        return {};
    }

    // A cut declared after its sale, printed again by the cut window's
    // reprint (as the till's "Reimprime corte" opens it) after another
    // cashier's operation left the till on customer 77: every file the
    // reprint wrote against the file of that name the cut printed first.
    QString ReimprimeCorte(const Documento& d, QString& razon)
    {
        razon.clear();
        ProcesoNuevo(d);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no empezo el proceso");
        Perfil(d);
        BaseNueva();
        Preparacion(d);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no se preparo");
        // the right of the reprint asked without a password
        Ejecuta("delete from fun_funciones where id_funcion=42");
        Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                "values (42,'FUNCION 42','N','N')");
        auto antes = Impresos();
        Script primero;
        Hace(d, true, primero);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no se hizo");
        const QMap<QString, Impreso> tras = Impresos();
        QMap<QString, QString> original;
        for (auto it = tras.begin(); it != tras.end(); ++it)
            if (!antes.contains(it.key()) || antes[it.key()].hora != it->hora)
                original[QFileInfo(it.key()).fileName()] = Comparable(it->texto, {}, false);
        const QDate dia = gFechaHoraCorte.isValid() ? gFechaHoraCorte.date() : QDate::currentDate();
        venta->LimpiaOperacion();
        if (!DMComun->LocalizaCliente(77, "001"))
            return QStringLiteral("no hay cliente 77");
        venta->AsignaClienteVenta(77, 0, "001", "CLIENTE 77", "XAXX010101000", 0);
        antes = Impresos();
        Script otra;
        bool elegido = false;
        otra.Modal([&](QDialog& v) {
            auto* f = qobject_cast<TFrmBuscaCortes*>(&v);
            if (!f)
                return 0;
            f->DTPDesde->setDate(dia);
            f->RefrescaCortes();
            elegido = DMComun->DataCorteResumen->Locate("cajero_corte", "03");
            if (elegido)
                QTest::mouseClick(f->BtnAceptar, Qt::LeftButton);
            QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        otra.Modal([](QDialog& v) {   // the report shown before it is printed
            QTest::keyClick(&v, Qt::Key_F3);
            return 2;
        });
        ObtieneCorte(true, 42, 4);
        if (!elegido) {
            razon = QStringLiteral("la reimpresion del corte no lista el corte del cajero 03");
            return {};
        }
        const QMap<QString, Impreso> despues = Impresos();
        QStringList a, b;
        for (auto it = despues.begin(); it != despues.end(); ++it) {
            // the printer's jobs are the same texts by number
            if (it.key().startsWith(captura) ||
                (antes.contains(it.key()) && antes[it.key()].hora == it->hora && antes[it.key()].texto == it->texto))
                continue;
            const QString nombre = QFileInfo(it.key()).fileName();
            a << "[" + nombre + "]\n" + original.value(nombre, QStringLiteral("(no lo imprimio el corte)"));
            b << "[" + nombre + "]\n" + Comparable(it->texto, {}, true);
        }
        if (b.isEmpty()) {
            razon = QStringLiteral("la reimpresion del corte no imprimio nada");
            return {};
        }
        if (a == b)
            return {};
        return "--- primero\n" + a.join("\n===\n") + "\n--- reimpreso\n" + b.join("\n===\n");
    }

    // Another document made after the first: a sale to customer 77 whose
    // customer stays loaded, as the till stands on it afterwards.
    void OtroDocumento()
    {
        const QString tipo = ClaseVenta();
        NuevaOperacion(tipo);
        Cliente77();
        Linea("1002", 2, 20, {{"Descuento1", 10}});
        Script script;
        Cobra(tipo, "EFE", {}, script);
    }

    // A document of kind d made to a customer (77: its own; 0: the public
    // chosen as it starts; -1: none), other documents after it, then
    // printed again by the reprint operation `reimprime`, the till standing
    // on customer 77: the differences of the two printouts, or empty. A
    // reprint the program refuses leaves its message in `razon`.
    QString ReimprimeYCompara(const Documento& d, int cliente, const QString& reimprime, QString& razon,
                              QString* impresoDeNuevo = nullptr)
    {
        razon.clear();
        ProcesoNuevo(d);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no empezo el proceso");
        Perfil(d);
        BaseNueva();
        Preparacion(d);
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no se preparo");
        auto antes = Impresos();
        Script primero;
        // A's document holds customer 77; B's none, or the public chosen as it starts
        if (cliente == 0)
            alEmpezar = [] {
                ASSERT_TRUE(DMComun->LocalizaCliente(0, gSucursalClientes));
                DMVenta->AsignaClienteVenta(0, 0, gSucursalClientes,
                                            DMComun->DataClientes->FieldByName("nombre").AsString().trimmed(),
                                            DMComun->DataClientes->FieldByName("rfc").AsString().trimmed(), 0);
            };
        // what a global document follows is not the document
        alDocumento = [&] { antes = Impresos(); };
        globalSinVendedor = true;
        Hace(d, cliente == 77, primero);
        alEmpezar = nullptr;
        alDocumento = nullptr;
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no se hizo");
        const int id = ultimoId;
        const QMap<QString, Impreso> tras = Impresos();
        const QStringList original = Nuevos(antes, tras, captura);
        // a fiscal document is printed again from the signed XML its
        // posting stored: that file, as it stands after the reprint, is the
        // reprint's XML
        QStringList firmados;
        for (auto it = tras.begin(); it != tras.end(); ++it)
            if (it.key().endsWith(".xml", Qt::CaseInsensitive) &&
                (!antes.contains(it.key()) || antes[it.key()].texto != it->texto))
                firmados << it.key();
        OtroDocumento();
        if (::testing::Test::HasFatalFailure())
            return QStringLiteral("no se hizo el otro documento");
        antes = Impresos();
        Script otra;
        // the document it printed first, asked for when it has a ticket and an invoice
        QString documento;
        if (Entero(QString("select num_factura from movimientos_maestro where id_movimiento=%1").arg(id)) > 0 &&
            Entero(QString("select num_documento from movimientos_maestro where id_movimiento=%1").arg(id)) > 0) {
            const QString clase = Texto("select ticket_o_factura from movimientos_tipos where codigo_movimiento=" +
                                        data::Quote(d.codigo));
            documento = clase == "F"   ? QStringLiteral("Factura")
                        : clase == "N" ? QStringLiteral("Nota Venta")
                                       : QStringLiteral("Ticket");
        }
        razon = ReimprimeOperacion(reimprime, id, documento, otra);
        if (!razon.isEmpty()) {
            // what the reprint had to look for: the movement the document stored, of its kind
            const QString guardado =
                Texto(QString("select concat(tipo_opera, ' ', cod_movimiento) from movimientos_maestro where "
                              "id_movimiento=%1").arg(id));
            razon = QString("%1 (movimiento %2: %3)").arg(razon).arg(id).arg(guardado.isEmpty() ? "no guardado" : guardado);
            return {};
        }
        const QMap<QString, Impreso> despues = Impresos();
        QStringList reimpreso = Nuevos(antes, despues, captura);
        for (const QString& f : firmados)
            if (despues.contains(f) && antes.contains(f) && antes[f].hora == despues[f].hora)
                reimpreso << "[" + QFileInfo(f).fileName() + "]\n" + despues[f].texto;
        reimpreso.sort();
        const QString descripcion =
            Texto("select descripcion from movimientos_tipos where codigo_movimiento=" + data::Quote(d.codigo));
        QStringList a, b;
        for (const QString& t : original)
            if (Comparado(t))
                a << Comparable(t, descripcion, false);
        for (const QString& t : reimpreso)
            if (Comparado(t))
                b << Comparable(t, descripcion, true, id);
        if (impresoDeNuevo)
            *impresoDeNuevo = b.join("\n===\n");
        if (a.join("\n===\n") == b.join("\n===\n"))
            return {};
        return "--- primero\n" + a.join("\n===\n") + "\n--- reimpreso\n" + b.join("\n===\n");
    }
};


// The invoice of a sale to the general public (customer 0 chosen at the
// till, 012 printing the demo's text invoice): printed again by the reprint
// operation after another sale to customer 77, it names the same customer
// and RFC and breaks out the same IVA.
TEST_F(Reimpresiones, AnInvoiceToThePublicIsPrintedAgainWithItsCustomer)
{
    QStringList sinAlcance;
    std::vector<Documento> documentos = Documentos(sinAlcance);
    const auto d = std::find_if(documentos.begin(), documentos.end(), [](const Documento& x) {
        return x.clase == "V" && x.movim == "S" && !x.receta && !x.corte && x.base == x.codigo &&
               Texto("select ticket_o_factura from movimientos_tipos where codigo_movimiento=" +
                     data::Quote(x.codigo)) == "F";
    });
    ASSERT_NE(d, documentos.end()) << "no sale type printing an invoice";
    const QString reimprime =
        Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='R'");
    ProcesoNuevo(*d);
    BaseNueva();
    QString razon;
    const QString diferencias = ReimprimeYCompara(*d, 0, reimprime, razon);
    EXPECT_TRUE(razon.isEmpty()) << razon.toStdString();
    EXPECT_TRUE(diferencias.isEmpty()) << diferencias.toStdString();
}

// A document printed again prints what it stored, whatever the till last
// held: the prescription number of a controlled sale, the card a return
// refunded, an invoice's remarks once per their room in the format (a
// process that printed no invoice data window before), a fiscal
// document's PDF under its posting's own name, beside its signed XML (a
// global credit note's as an "egreso"), the sale a return returned (its
// ticket and its fiscal PDF), the gift cards a sale sold and the gift card
// an exchange was paid with. A ticket invoiced by an invoice of tickets
// refuses to print that invoice again, saying why.
TEST_F(Reimpresiones, APrintedAgainDocumentPrintsWhatItStored)
{
    // the PDF's preview is left unanswered, as the oracle below leaves it
    const Silencio silencio;
    QStringList sinAlcance;
    const std::vector<Documento> documentos = Documentos(sinAlcance);
    const QString reimprime =
        Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='R'");
    const auto clase = [](const Documento& x) {
        return Texto("select ticket_o_factura from movimientos_tipos where codigo_movimiento=" +
                     data::Quote(x.codigo));
    };
    struct Caso {
        const char* nombre;
        std::function<bool(const Documento&)> es;
        int cliente;
        QString lineaReimpresa;   // a text the reprint prints, besides equalling the original
        QString rehusa{};         // the refusal's text, when the program refuses it
    };
    const std::vector<Caso> casos{
        {"venta con receta", [](const Documento& x) { return x.clase == "V" && x.movim == "S" && x.receta; }, 77, {}},
        {"factura de texto con observaciones",
         [&](const Documento& x) {
             return x.clase == "V" && x.movim == "S" && !x.receta && !x.corte && !x.regalo && x.base == x.codigo &&
                    clase(x) == "F";
         },
         77, {}},
        {"comprobante fiscal", [](const Documento& x) { return x.clase == "V" && x.movim == "S" && x.base != x.codigo; },
         77, {}},
        {"devolucion con tarjeta", [](const Documento& x) { return x.clase == "V" && x.movim == "E" && x.base == x.codigo; },
         0, QStringLiteral("TARJETA BANCARIA                   80.00")},
        {"devolucion con su motivo", [](const Documento& x) { return x.clase == "V" && x.movim == "E" && x.base == x.codigo; },
         77, QStringLiteral("Id.Mov.Recuperado: 1")},
        {"devolucion electronica", [](const Documento& x) { return x.clase == "V" && x.movim == "E" && x.base != x.codigo; },
         77, QStringLiteral("Id.Movim: 1")},
        {"venta de tarjetas de regalo", [&](const Documento& x) { return x.regalo && clase(x) == "T"; }, 77,
         QStringLiteral("**3444")},
        {"canje pagado con tarjeta de regalo", [](const Documento& x) { return x.clase == "J" && x.base == x.codigo; },
         77, QStringLiteral("TARJETA DE REGALO                  47.88")},
        {"nota de credito global electronica",
         [](const Documento& x) { return EsGlobal(x) && x.electronico && x.base.startsWith("NC") && !x.monedero; }, 77,
         QStringLiteral("_egr_a_XAXX010101000.pdf]")},
        {"factura de tickets", [](const Documento& x) { return x.clase == "F" && !EsGlobal(x) && x.base == x.codigo; },
         77, {}, QStringLiteral("se facturó con una factura de tickets")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto d = std::find_if(documentos.begin(), documentos.end(), c.es);
        ASSERT_NE(d, documentos.end());
        ProcesoNuevo(*d);
        BaseNueva();
        QString razon, reimpreso;
        const QString diferencias = ReimprimeYCompara(*d, c.cliente, reimprime, razon, &reimpreso);
        if (!c.rehusa.isEmpty()) {
            EXPECT_TRUE(razon.contains(c.rehusa)) << razon.toStdString();
            continue;
        }
        ASSERT_TRUE(razon.isEmpty()) << razon.toStdString();
        EXPECT_TRUE(diferencias.isEmpty()) << diferencias.toStdString();
        EXPECT_TRUE(reimpreso.contains(c.lineaReimpresa)) << reimpreso.toStdString();
    }
}

// Every document of every kind printed again as it was printed first; what
// the program refuses to print again is named with its refusal. The cut is
// printed again by the cut's own reprint. CORVANTA_REIMPRESIONES narrows it
// to the documents whose names match.
TEST_F(Reimpresiones, ADocumentPrintedAgainIsTheSameAsPrintedFirst)
{
    const Silencio silencio;
    QStringList hechos, sinAlcance, fallas;
    const std::vector<Documento> documentos = Documentos(sinAlcance);
    ASSERT_FALSE(documentos.empty());
    const QString reimprime =
        Texto("select min(codigo_movimiento) from movimientos_tipos where tipo_de_operacion='R'");
    ASSERT_FALSE(reimprime.isEmpty()) << "no reprint operation in the registry";
    sinAlcance << "el vendedor de un documento global: su encabezado no lo guarda (cod_vendedor vacio), su "
                  "reimpresion no puede nombrarlo; el global se hace aqui sin vendedor";
    ProcesoNuevo(documentos.front());
    BaseNueva();
    const QRegularExpression solo(qEnvironmentVariable("CORVANTA_REIMPRESIONES"));
    for (const Documento& d : documentos) {
        if (!solo.match(d.Nombre()).hasMatch() || d.clase == "R")
            continue;
        if (d.corte) {
            // its sale is printed again as the sale of its type; the cut, by the cut's reprint
            const QString caso = d.Nombre() + " reimpreso por la reimpresion del corte";
            SCOPED_TRACE(caso.toStdString());
            QString razon;
            const QString diferencias = ReimprimeCorte(d, razon);
            if (HasFatalFailure())
                return;
            if (!razon.isEmpty())
                sinAlcance << caso + ": " + razon;
            else if (!diferencias.isEmpty())
                fallas << caso + ":\n" + diferencias;
            else
                hechos << caso;
            continue;
        }
        // to its own customer, to the public chosen at the till, to none
        for (const int cliente : {77, 0, -1}) {
            if (cliente != 77 && (EsGlobal(d) || d.clase == "B"))
                continue;   // their customer is their rule's (the global one's, the payer's)
            const QString caso = d.Nombre() + (cliente == 77  ? " al cliente 77"
                                               : cliente == 0 ? " al publico"
                                                              : " sin cliente");
            SCOPED_TRACE(caso.toStdString());
            QString razon;
            const QString diferencias = ReimprimeYCompara(d, cliente, reimprime, razon);
            if (HasFatalFailure())
                return;
            if (!razon.isEmpty()) {
                // why the program cannot print it again, as its recovery of past sales reads it
                const QString porque =
                    !QString("AFJTV").contains(d.clase)
                        ? "la recuperacion para reimprimir toma solo ventas (clases A, F, J, T, V: \"no es una "
                          "venta\"), un documento de clase " + d.clase + " no se imprime de nuevo"
                    : razon.contains("no guardado")
                        ? QStringLiteral("no guarda movimiento que recuperar (un apartado lo guarda al liquidarse)")
                        : QStringLiteral("la reimpresion lo rehusa con su aviso");
                sinAlcance << caso + ": " + porque + "; " + razon;
                continue;
            }
            if (!diferencias.isEmpty())
                fallas << caso + ":\n" + diferencias;
            hechos << caso;
        }
    }
    std::cout << "reimpresos: " << hechos.join(", ").toStdString() << "\nsin alcance:\n  "
              << sinAlcance.join("\n  ").toStdString() << "\n";
    EXPECT_FALSE(hechos.isEmpty());
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.join("\n").toStdString();
}

} // namespace
