// Every printed document of a sale, read from what it prints: its parts add
// up to its printed total, that total is what the sale charged, each tax it
// prints is exactly its own rounded figure (the base taken from the sale's
// lines, never from the other figures), and a graphic document's lines add
// up to its subtotal. The documents are the operation types of a new
// database with the demo's operations, each printed the way the program
// routes it (ticket, or by its format's kind), and a twin of each sale type
// in another currency; a type that cannot be printed here is named with its
// reason. A customer payment prints its receipt (its payments, not a
// sale's figures), checked against what it charged. Swept under every value
// of the stored tax settings (generales' columns of a tax inside amounts),
// for customers with an RFC and without,
// with "Desglosar IEPS" ticked wherever the invoice data dialog offers it:
// quantities above 1, several lines, line discounts and rebates, end-of-sale
// discounts and rebates, IEPS and IVA of several rates.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/files/Encoding.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "support/corvanta/AjustesDinero.h"

namespace {

qint64 Cent(double v) { return qRound64(redondeo::Redondea(v, redondeo::kCentavos) * 100); }

// A figure as printed ("$ 1,234.56", "-0.50", blank) in cents.
qint64 Leido(QString t)
{
    t = t.trimmed().remove(QLatin1Char(',')).remove(QLatin1Char('$')).trimmed();
    return t.isEmpty() ? 0 : qRound64(t.toDouble() * 100);
}

QString Pesos(qint64 c) { return QString::number(c / 100.0, 'f', 2); }

QStringList Lineas(const QString& ruta)
{
    QString texto;
    if (!files::ReadText(ruta, texto))
        return {};
    return texto.split(QRegularExpression("\r\n|\r|\n"));
}

// A line of a sale in the sweep.
struct Linea {
    const char* codigo;
    double cantidad, precio;
    const char* iva;   // A 16 %, T 0 %
    int ieps;          // 0 or 8 (code P)
    double descuento1, bonificacion, descuento2;
};
struct Venta {
    const char* nombre;
    QList<Linea> lineas;
    double descuentoFin, bonificaFin;
};

const QList<Venta>& Ventas()
{
    static const QList<Venta> v{
        {"tres piezas", {{"1001", 3, 10.03, "A", 0, 0, 0, 0}}, 0, 0},
        {"varios renglones con descuentos",
         {{"1001", 2, 6.5, "A", 0, 10, 0, 0},
          {"1002", 1, 32, "A", 8, 0, 1.5, 0},
          {"1004", 3, 62, "A", 0, 0, 0, 5},
          {"1003", 7, 1.01, "T", 0, 0, 0, 0}},
         0,
         0},
        {"descuento de fin de venta",
         {{"1001", 2, 6.5, "A", 8, 10, 0, 0}, {"1002", 1, 32, "A", 8, 0, 0, 0}, {"1004", 1, 62, "A", 8, 0, 0, 0}},
         10,
         0},
        {"bonificacion de fin de venta",
         {{"1001", 4, 2.45, "A", 8, 0, 0, 0}, {"1002", 3, 2.71, "A", 0, 5, 0, 0}, {"1003", 2, 3.23, "T", 0, 0, 0, 0}},
         0,
         1.37},
        {"descuentos de renglon en medio centavo",
         {{"1001", 1, 10.10, "A", 0, 5, 0, 0},
          {"1002", 3, 4.30, "A", 8, 0, 0, 5},
          {"1004", 1, 12.90, "A", 0, 5, 0.5, 5},
          {"1003", 1, 0.30, "T", 0, 5, 0, 0}},
         0,
         0},
        {"descuento y bonificacion",
         {{"1001", 5, 10.03, "A", 0, 3, 0, 0}, {"1002", 2, 14, "A", 8, 0, 0.5, 2}, {"1004", 1, 0.07, "A", 8, 0, 0, 0}},
         7.5,
         3.33},
    };
    return v;
}

// One cell of a text format: its row, column, band, text and width.
struct Celda {
    int fila = 0, columna = 0;
    QChar banda;
    QString texto;
    int ancho = 0;
};

QList<Celda> CeldasFormato(const QString& ruta)
{
    QList<Celda> celdas;
    for (const QString& l : Lineas(ruta)) {
        const QStringList p = l.split(QLatin1Char(','));
        if (p.size() < 4)
            continue;
        const QString banda = p[2].trimmed();
        celdas.append({p[0].toInt(), p[1].toInt(), banda.isEmpty() ? QChar() : banda.at(0), p[3],
                       p.value(4).toInt()});
    }
    return celdas;
}

} // namespace

class BarridoImpresos : public DocumentoVenta {
protected:
    void SetUp() override
    {
        DocumentoVenta::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        gCaja = 3;
        gSucursal = test::Valor("select min(id_sucursal) from sucursales").toString().trimmed();
        impresora = trabajo.path() + "/impresora/";
        gDirectorioScripts = trabajo.path() + "/scripts/";
        QDir().mkpath(impresora);
        QDir().mkpath(gDirectorioScripts);
        Ejecuta("delete from cajas where numero=3");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 3},
                                              {"nombre", "CAJA3"},
                                              {"impresora_facturas", impresora},
                                              {"id_impresora_facturas", "TXT"},
                                              {"impresora_ticket", impresora},
                                              {"id_impresora_ticket", "TXT"}}),
                  "");
        Ejecuta("delete from impresoras where id_impresora='TXT'");
        ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXT"}, {"nombre", "TEXTO"},
                                                   {"tipo_impresora", "M"}, {"columnas", 40},
                                                   {"vista_previa", "N"}}),
                  "");
        // the graphic invoices' PDF folder
        cfd = trabajo.path() + "/cfd/";
        QDir().mkpath(cfd);
        Ejecuta("update sucursales set cfd_directorio_archivos='" + cfd + "'");
        // fiscal documents: the authority's public test seal, stamped by the
        // provider's offline seam
        const QString sello = "/work/shared/testdata/cfdi/CSD01_AAA010101AAA";
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
                "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000'");
        Ejecuta("update sucursales set cfd_version='3.0', cfd_pac='EDICOM', cfd_usuario_pac='pac', "
                "cfd_password_pac='pac', cfd_url_pac='https://127.0.0.1:9/', cfd_archivo_cer='" + sello +
                ".cer', cfd_archivo_key='" + sello + ".key', cfd_password_cer='12345678a'");
        gFormatoCFD = "EDICOM_SIN_CONEXION";
        // the demo's operations and the formats it ships
        const QString fuente = qEnvironmentVariable("CORVANTA_SOURCE_DIR");
        QString sql;
        ASSERT_TRUE(files::ReadText(fuente + "/scripts/demo-operaciones.sql", sql));
        QStringList sinComentarios;
        for (const QString& l : sql.split(QLatin1Char('\n')))
            if (!l.trimmed().startsWith("--"))
                sinComentarios << l;
        for (QString s : sinComentarios.join(QLatin1Char('\n')).split(QLatin1Char(';'))) {
            s = s.trimmed();
            if (s.isEmpty() || s.startsWith("CREATE TRIGGER", Qt::CaseInsensitive) ||
                s.startsWith("SET NEW", Qt::CaseInsensitive))
                continue;
            test::Exec(s);
        }
        for (const QString& f : QDir(fuente + "/scripts/demo-formatos").entryList(QDir::Files))
            QFile::copy(fuente + "/scripts/demo-formatos/" + f, gDirectorioScripts + f);
        Ejecuta("delete from impuestos where cod_impuesto='P'");
        ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"}, {"descripcion", "IEPS 8%"},
                                                  {"porcentaje", 8}, {"iva_o_ieps", "E"}}),
                  "");
        ASSERT_TRUE(CargaImpuestos());
        Ejecuta("update movimientos_tipos set maximo_porcentaje_descuento=50, numero_copias_a_imprimir=1, "
                "puerto_impresion_factura='', imprime_ticket_depto='', desglosa_impuestos='S', "
                "muestra_total_neto_ticket='N'");
        gPideAutorizacionDescuentos = false;
        gImprimirTicketFactura = "F";
        gOperacionReimpresion = false;
        gMonedaFactura.clear();
        gTipoCambio = 1;
    }

    void TearDown() override
    {
        gFormatoCFD.clear();
        gImpresora = impresoras();
        DocumentoVenta::TearDown();
    }

    void Cliente(bool rfc)
    {
        const int numero = rfc ? 950 : 951;
        Ejecuta(QString("delete from clientes where numero_cliente=%1").arg(numero));
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", numero}, {"sucursal", gSucursalClientes},
                                                 {"nombre", "ABARROTES"}, {"rfc", rfc ? "AAA010101AAA" : ""}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(numero, gSucursalClientes));
        FijaEncabezado("NumeroCliente", numero);
    }

    void Arma(const Venta& v, bool desglosa, const QString& recuperada = "010")
    {
        data::DataSet& g = *venta->DataGridVenta;
        g.EmptyDataSet();
        for (const Linea& l : v.lineas) {
            AgregaRenglon(l.codigo, l.cantidad, l.precio, l.iva, l.descuento1, l.bonificacion, l.descuento2);
            ASSERT_TRUE(g.Edit());
            g.FieldByName("Descripcion").SetAsString(QString("ARTICULO ") + l.codigo);
            g.FieldByName("cod_ieps").SetAsString(l.ieps ? "P" : "");
            g.FieldByName("PtjeIeps").SetAsFloat(l.ieps);
            // an invoice of tickets takes its kind from the tickets' operation
            g.FieldByName("Opera_recuperada").SetAsString(recuperada);
            ASSERT_TRUE(g.Post());
        }
        FijaEncabezado("DesglosarIEPS", desglosa);   // the dialog's box sets it when asked
        FijaEncabezado("DescuentoFinVenta", v.descuentoFin);
        FijaEncabezado("BonificaFinVenta", v.bonificaFin);
        venta->CalculaSubtotalVenta();
        venta->CalculaTotalVenta();
    }

    static QString Tipo(const char* campo)
    {
        return DMComun->DataTipoMov->FieldByName(QLatin1String(campo)).AsString().trimmed();
    }

    // The invoice data dialog over the sale, as the payment shows it before
    // an invoice prints: "Desglosar IEPS" ticked when it offers the box (its
    // click writes the sale); false when it does not offer it.
    bool DatosFactura(bool desglosa)
    {
        ui::testing::Script script;   // its notices
        TfrmDatosFactura forma(true);
        forma.FormShow();
        QCheckBox* caja = forma.chbDesglosarIEPS;
        if (!caja->isVisibleTo(&forma) || !caja->isEnabled())
            return false;
        if (caja->isChecked() != desglosa)
            caja->click();
        script.Clear();
        return venta->DataVenta->FieldByName("DesglosarIEPS").AsBoolean() == desglosa;
    }

    // Each tax code's tax from the sale's lines: its rate on each line's
    // net (IEPS on the base, IVA on the base plus IEPS), not rounded.
    QHash<QString, double> Esperados() const
    {
        QHash<QString, double> r;
        const bool incluidos = PreciosIncluyenImpuesto();
        data::DataSet& g = *venta->DataGridVenta;
        for (g.First(); !g.Eof(); g.Next()) {
            if (g.FieldByName("Codigo").AsString().trimmed().isEmpty() || g.FieldByName("Precio").AsFloat() == 0)
                continue;
            const double neto = g.FieldByName("TotalNeto").AsFloat();
            const double iva = g.FieldByName("PtjeIva").AsFloat() / 100;
            const double ieps = g.FieldByName("PtjeIeps").AsFloat() / 100;
            const double base = incluidos ? neto / (1 + iva) / (1 + ieps) : neto;
            r[g.FieldByName("cod_iva").AsString().trimmed()] += iva * base * (1 + ieps);
            const QString codIeps = g.FieldByName("cod_ieps").AsString().trimmed();
            if (!codIeps.isEmpty())
                r[codIeps] += ieps * base;
        }
        return r;
    }
    // The taxes of one kind ('I' IVA, 'E' IEPS) in cents: each code's tax
    // rounded on its own (as a document adds its codes), then added.
    qint64 EsperadoTipo(QChar tipo) const
    {
        qint64 suma = 0;
        const QHash<QString, double> e = Esperados();
        for (auto it = e.begin(); it != e.end(); ++it) {
            const QString t = test::Valor("select iva_o_ieps from impuestos where cod_impuesto='" + it.key() + "'")
                                  .toString()
                                  .trimmed();
            if (t == QString(tipo))
                suma += Cent(it.value());
        }
        return suma;
    }

    // --- the ticket, read from its text file ----------------------------------------------
    QStringList RevisaTicket(const QString& tipo)
    {
        impreso.clear();
        QString mensaje;
        const QString ruta = gDirectorioTrabajo + "Ticket_Caja3.txt";
        QFile::remove(ruta);
        DMComun->LocalizaCaja(gCaja, QString());
        if (!ImprimeTicketVenta(1, 0, false, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), mensaje))
            return {tipo + ": el ticket no se imprimio: " + mensaje};
        const QStringList t = Lineas(ruta);
        impreso = t.join('\n');
        QStringList fallas;
        const int w = 40;
        qint64 renglones = 0, subtotal = -1, descuentos = 0, total = -1, impuestos = 0;
        bool totales = false;
        const QHash<QString, double> esperados = Esperados();
        const QRegularExpression cifraFinal("(-?[\\d,]+\\.\\d\\d)([A-Z ]{0,2})$");
        for (const QString& l : t) {
            if (l.startsWith("====")) {
                totales = true;
                continue;
            }
            if (!totales) {
                // the lines: amounts and their discounts, not the quantity
                // texts ("3x $ 10.03") nor what a line only mentions
                const auto m = cifraFinal.match(l);
                if (m.hasMatch() && !l.contains("x $") && !l.startsWith("Incluye") && l.size() >= w - 2)
                    renglones += Leido(m.captured(1));
                continue;
            }
            const QString etiqueta = l.left(w - 14).trimmed();
            const qint64 cifra = Leido(l.mid(w - 14));
            if (etiqueta == "SUBTOTAL")
                subtotal = cifra;
            else if (etiqueta == "TOTAL")
                total = cifra;
            else if (etiqueta.startsWith("Descuento") || etiqueta.startsWith("Bonificacion") ||
                     etiqueta.startsWith("BONIF."))
                descuentos += cifra;
            else {
                for (auto it = esperados.begin(); it != esperados.end(); ++it) {
                    if (!etiqueta.startsWith(it.key() + " "))
                        continue;
                    impuestos += PreciosIncluyenImpuesto() ? 0 : cifra;
                    if (cifra != Cent(it.value()))
                        fallas << tipo + ": impuesto " + it.key() + " " + Pesos(cifra) + " de " +
                                      QString::number(it.value(), 'f', 4);
                }
            }
        }
        const qint64 cobrado = Cent(Encabezado("Total"));
        if (total != cobrado)
            fallas << tipo + ": TOTAL " + Pesos(total) + " cobrado " + Pesos(cobrado);
        const qint64 base = subtotal >= 0 ? subtotal : total;
        if (renglones != base)
            fallas << tipo + ": renglones " + Pesos(renglones) + " subtotal " + Pesos(base);
        if (base + descuentos + impuestos != total)
            fallas << tipo + ": subtotal " + Pesos(base) + " descuentos " + Pesos(descuentos) + " impuestos " +
                          Pesos(impuestos) + " TOTAL " + Pesos(total);
        return fallas;
    }

    // --- a customer payment's receipt ------------------------------------------------------
    // The customer's open charges as the payments window loads them (one
    // already paid in part), one paid off whole and one in part, the
    // payment charged (its total) and printed: its printed payments add up
    // to "Total Pagado", that is what was charged and what the rows paid;
    // it prints no tax (a payment's charges had theirs when they were sold).
    QStringList RevisaAbono(const QString& tipo)
    {
        impreso.clear();
        Ejecuta("delete from clientes_cobrar_maestro where numero_cliente=950");
        Ejecuta("delete from clientes_cobrar_detalle where numero_cliente=950");
        const struct {
            int id;
            double cargo, abonado;
        } cargos[] = {{901, 116.0, 0}, {902, 57.33, 20.05}, {903, 10.01, 0}};
        for (const auto& c : cargos)
            Ejecuta(QString("insert into clientes_cobrar_maestro (sucursal, numero_cliente, sucursal_cliente, "
                            "id_movim_opera, estatus, importe_cargo, importe_abonado) values ('%1', 950, '%2', %3, "
                            "'P', %4, %5)")
                        .arg(gSucursal, gSucursalClientes)
                        .arg(c.id)
                        .arg(c.cargo)
                        .arg(c.abonado));
        Cliente(true);
        FijaEncabezado("SucursalCliente", gSucursalClientes);   // as the customer chosen leaves it
        venta->DataGridVenta->EmptyDataSet();
        qint64 pagado = 0;
        {
            ui::testing::Script script;
            TFrmAbonosClientes forma;
            forma.CargaCuentasCliente();
            data::DataSet& a = *venta->DataGridAbonos;
            if (a.RecordCount() != 3)
                return {tipo + ": la ventana de abonos cargo " + QString::number(a.RecordCount()) + " cargos de 3"};
            if (a.Locate("IdMovimOpera", 901))
                forma.RestaPagarClick();
            if (a.Locate("IdMovimOpera", 902)) {
                a.Edit();
                a.FieldByName("CantidadPagada").SetAsFloat(17.17);
                forma.AceptaAbono();
            }
            for (a.First(); !a.Eof(); a.Next())
                pagado += Cent(a.FieldByName("CantidadPagada").AsFloat());
        }
        venta->CalculaTotalVenta();
        QString mensaje;
        const QString ruta = gDirectorioTrabajo + "Ticket_Caja3.txt";
        QFile::remove(ruta);
        DMComun->LocalizaCaja(gCaja, QString());
        if (!ImprimeTicketVenta(1, 0, false, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), mensaje))
            return {tipo + ": el recibo no se imprimio: " + mensaje};
        const QStringList t = Lineas(ruta);
        impreso = t.join('\n');
        QStringList fallas;
        qint64 renglones = 0, total = -1;
        int leidos = 0;
        bool enPagos = false;
        for (const QString& l : t) {
            if (l.startsWith("Movimiento")) {
                enPagos = true;
                continue;
            }
            if (l.startsWith("Total Pagado")) {
                total = Leido(l.mid(l.size() - 14));
                break;
            }
            if (!enPagos || l.trimmed().isEmpty() || l.trimmed().startsWith("-"))
                continue;
            renglones += Leido(l.mid(l.size() - 14));
            ++leidos;
        }
        const qint64 cobrado = Cent(Encabezado("Total"));
        if (leidos == 0 || total < 0)
            fallas << tipo + ": el recibo no imprime sus pagos y su total:\n" + impreso;
        else if (renglones != total || total != cobrado || total != pagado)
            fallas << tipo + ": pagos impresos " + Pesos(renglones) + " Total Pagado " + Pesos(total) + " cobrado " +
                          Pesos(cobrado) + " pagado en los cargos " + Pesos(pagado);
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select descripcion from impuestos");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                for (const QString& l : t)
                    if (!q.FieldByName("descripcion").AsString().trimmed().isEmpty() &&
                        l.startsWith(q.FieldByName("descripcion").AsString().trimmed()))
                        fallas << tipo + ": imprime el impuesto " + l.trimmed();
        return fallas;
    }

    // --- a text document, read through its format's cells ----------------------------------
    QStringList RevisaTexto(const QString& tipo)
    {
        impreso.clear();
        QStringList fallas;
        int numero = 40, id = 555, hojas = 0;
        Ejecuta("delete from movimientos_facturas where id_movimiento=555");
        QString mensaje;
        const QString ruta = gDirectorioTrabajo + "Factura_Caja3.txt";
        QFile::remove(ruta);
        {
            ui::testing::Script script;
            if (!ImprimeDocumento("B", numero, id, false, false, false, QDateTime(QDate(2024, 3, 5), QTime(10, 0)),
                                  hojas, mensaje))
                return {tipo + ": no se imprimio: " + mensaje};
        }
        const QStringList t = Lineas(ruta);
        impreso = t.join('\n');
        const QList<Celda> celdas = CeldasFormato(gFormatoImpresion);
        // the figure of a totals cell: the printed line whose text at the
        // column of the title on the cell's row starts with that title
        auto cifra = [&](const QString& campo, bool& hallada) -> qint64 {
            hallada = false;
            for (const Celda& c : celdas) {
                if (c.banda != QLatin1Char('T') || !c.texto.startsWith("@." + campo))
                    continue;
                for (const Celda& titulo : celdas) {
                    if (titulo.fila != c.fila || titulo.banda != QLatin1Char('T') || titulo.texto.startsWith("@."))
                        continue;
                    for (const QString& l : t)
                        if (l.mid(titulo.columna - 1).startsWith(titulo.texto)) {
                            hallada = true;
                            return Leido(l.mid(c.columna - 1, c.ancho));
                        }
                }
            }
            return 0;
        };
        bool hay = false;
        const qint64 bruto = cifra("Subtotal_mas_descuento_factura", hay);
        bool hayTotal = false;
        const qint64 total = cifra("Total_factura", hayTotal);
        bool sinUso = false;
        const qint64 descuentos = cifra("Total_descuentos_factura", sinUso);
        const qint64 iva = cifra("Iva_factura", sinUso);
        const qint64 ieps = cifra("Ieps_factura", sinUso);
        if (!hay || !hayTotal)
            return {tipo + ": el formato " + gFormatoImpresion + " no imprime subtotal y total con su titulo"};
        // the lines: every printed figure of the line amount's column
        // between the column titles and the totals
        qint64 renglones = 0;
        for (const Celda& c : celdas) {
            if (c.banda != QLatin1Char('D') || !c.texto.startsWith("@.Total_articulo"))
                continue;
            bool enLineas = false;
            for (const QString& l : t) {
                if (l.contains("DESCRIPCION")) {
                    enLineas = true;
                    continue;
                }
                if (!enLineas)
                    continue;
                bool es = false;
                for (const Celda& x : celdas)
                    if (x.banda == QLatin1Char('T') && !x.texto.startsWith("@.") &&
                        l.mid(x.columna - 1).startsWith(x.texto))
                        es = true;
                if (es)
                    break;
                const QString v = l.mid(c.columna - 1, c.ancho).trimmed();
                if (QRegularExpression("^-?[\\d,]+\\.\\d\\d$").match(v).hasMatch())
                    renglones += Leido(v);
            }
        }
        const qint64 cobrado = Cent(Encabezado("Total"));
        if (total != cobrado)
            fallas << tipo + ": TOTAL " + Pesos(total) + " cobrado " + Pesos(cobrado);
        if (renglones != bruto)
            fallas << tipo + ": renglones " + Pesos(renglones) + " subtotal " + Pesos(bruto);
        if (bruto + descuentos + iva + ieps != total)
            fallas << tipo + ": subtotal " + Pesos(bruto) + " descuentos " + Pesos(descuentos) + " IEPS " +
                          Pesos(ieps) + " IVA " + Pesos(iva) + " total " + Pesos(total);
        const bool rfc = !DMComun->DataClientes->FieldByName("rfc").AsString().trimmed().isEmpty();
        if (rfc) {
            const qint64 ivaEsperado = EsperadoTipo(QLatin1Char('I'));
            if (iva != ivaEsperado)
                fallas << tipo + ": IVA " + Pesos(iva) + " de " + Pesos(ivaEsperado);
            if (venta->DataVenta->FieldByName("DesglosarIEPS").AsBoolean()) {
                const qint64 iepsEsperado = EsperadoTipo(QLatin1Char('E'));
                if (ieps != iepsEsperado)
                    fallas << tipo + ": IEPS " + Pesos(ieps) + " de " + Pesos(iepsEsperado);
            }
        }
        return fallas;
    }

    // --- a graphic document, read from its PDF's text --------------------------------------
    // The PDF the graphic invoice leaves in its folder.
    QString ImprimeGrafica(QString& mensaje)
    {
        int numero = 40, id = 555, hojas = 0;
        Ejecuta("delete from movimientos_facturas where id_movimiento=555");
        gCfdArchivoPDF.clear();
        // a notice of the printout is what keeps it from printing
        ui::testing::Script script;
        script.WhileShown([&mensaje](const ui::testing::Record& r) { mensaje += r.text.simplified() + " "; });
        script.Modal(1);
        const bool ok = ImprimeDocumento("B", numero, id, false, false, false,
                                         QDateTime(QDate(2024, 3, 5), QTime(10, 0)), hojas, mensaje);
        script.Clear();
        return ok ? gCfdArchivoPDF : QString();
    }
    // The PDF the quotation writes into the work folder for its printer of
    // kind A, whose preview is then left.
    QString ImprimeCotizacion(QString& mensaje)
    {
        int numero = 40, id = 555, hojas = 0;
        for (const QString& f : QDir(gDirectorioTrabajo).entryList({"COTIZACION_*"}, QDir::Files))
            QFile::remove(gDirectorioTrabajo + f);
        ui::testing::Script script;
        script.WhileShown([&mensaje](const ui::testing::Record& r) { mensaje += r.text.simplified() + " "; });
        script.Modal(0);
        const bool ok = ImprimeDocumento("B", numero, id, false, false, false,
                                         QDateTime(QDate(2024, 3, 5), QTime(10, 0)), hojas, mensaje);
        script.Clear();
        const QStringList pdf = QDir(gDirectorioTrabajo).entryList({"COTIZACION_*.PDF"}, QDir::Files);
        return ok && pdf.size() == 1 ? gDirectorioTrabajo + pdf[0] : QString();
    }

    // The PDF of a fiscal document: issued (sealed and stamped) when the
    // operation is prepared, printed and saved after it, its preview left.
    // Dated inside the test seal's validity.
    QString ImprimeFiscal(QString& mensaje)
    {
        int numero = 40, id = 555, hojas = 0;
        const QDateTime fecha(QDate(2019, 4, 15), QTime(13, 5, 9));
        Ejecuta("delete from movimientos_facturas where id_movimiento=555");
        gCfdArchivoPDF.clear();
        gCfdUUID.clear();
        gCfdFolio.clear();
        ui::testing::Script script;
        script.WhileShown([&mensaje](const ui::testing::Record& r) { mensaje += r.text.simplified() + " "; });
        bool ok = ImprimeDocumento("B", numero, id, true, false, false, fecha, hojas, mensaje);
        // the posting numbers the issued document before it is printed
        gCfdSerie = "B";
        gCfdFolio = QString::number(numero).rightJustified(8, QLatin1Char('0'));
        if (ok)
            script.Modal(0);   // the preview
        ok = ok && ImprimeDocumento("B", numero, id, false, false, false, fecha, hojas, mensaje);
        if (ok && (gCfdUUID.isEmpty() || !QFile::exists(gCfdArchivoPDF)))
            mensaje += "sin timbre o sin PDF (" + gCfdUUID + " " + gCfdArchivoPDF + ")";
        ok = ok && !gCfdUUID.isEmpty() && QFile::exists(gCfdArchivoPDF);
        if (!ok)
            mensaje += " " + script.Report();
        script.Clear();
        return ok ? gCfdArchivoPDF : QString();
    }

    QStringList RevisaGrafica(const QString& tipo, bool cotizacion, bool fiscal = false)
    {
        impreso.clear();
        QString mensaje;
        const QString archivo = fiscal       ? ImprimeFiscal(mensaje)
                                : cotizacion ? ImprimeCotizacion(mensaje)
                                             : ImprimeGrafica(mensaje);
        if (archivo.isEmpty())
            return {tipo + ": no se imprimio: " + mensaje};
        QProcess p;
        p.start("pdftotext", {"-layout", archivo, "-"});
        p.waitForFinished(30000);
        const QStringList t = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        impreso = t.join('\n');
        QFile::remove(archivo);
        // a title of the totals and the figure after it on its line
        // (the total's title may carry the document's currency after it)
        auto cifra = [&t](const QString& titulo, bool& hallada, bool conMoneda = false) -> qint64 {
            const QRegularExpression re("(^|\\s)" + QRegularExpression::escape(titulo) +
                                        (conMoneda ? "(?:\\s+[A-Z.]+)?" : "") + "\\s+(-?[\\d,]+\\.\\d\\d)\\s*$");
            hallada = false;
            for (const QString& l : t) {
                const auto m = re.match(l);
                if (m.hasMatch()) {
                    hallada = true;
                    return Leido(m.captured(2));
                }
            }
            return 0;
        };
        bool haySubtotal = false, hayTotal = false, sinUso = false;
        const qint64 subtotal = cifra("SUBTOTAL", haySubtotal);
        const qint64 total = cifra("TOTAL", hayTotal, !gMonedaFactura.isEmpty());
        const qint64 descuento = cifra("DESCUENTO", sinUso);
        if (!haySubtotal || !hayTotal)
            return {tipo + ": el PDF no muestra SUBTOTAL y TOTAL" +
                    (qEnvironmentVariableIsSet("CORVANTA_FALLAS") ? "\n" + t.join('\n') : QString())};
        QStringList fallas;
        // the lines: a quantity first and the price and amount last, between
        // the column titles and the totals (the titles repeat on each page)
        {
            static const QRegularExpression renglon(
                R"(^\s*-?[\d,]*\.?\d+\s+(.*\s)?(-?[\d,]+\.\d\d)\s+(-?[\d,]+\.\d\d)\s*$)");
            qint64 renglones = 0;
            int leidos = 0;
            bool enLineas = false;
            for (const QString& l : t) {
                if (l.contains("IMPORTE")) {
                    enLineas = true;
                    continue;
                }
                if (l.contains("SUBTOTAL"))
                    break;
                const auto m = renglon.match(l);
                if (enLineas && m.hasMatch()) {
                    renglones += Leido(m.captured(3));
                    ++leidos;
                }
            }
            if (leidos == 0)
                fallas << tipo + ": no se leyo ningun renglon del PDF" + (qEnvironmentVariableIsSet("CORVANTA_FALLAS") ? "\n" + t.join('\n') : QString());
            else if (renglones != subtotal)
                fallas << tipo + ": renglones " + Pesos(renglones) + " SUBTOTAL " + Pesos(subtotal);
        }
        const bool rfc = !DMComun->DataClientes->FieldByName("rfc").AsString().trimmed().isEmpty();
        qint64 impuestos = 0;
        if (cotizacion) {
            // one IEPS and one IVA, the IVA titled "IVA" or by a rate's description
            bool hallada = false;
            const qint64 ieps = cifra("IEPS", hallada);
            if (hallada) {
                impuestos += ieps;
                const qint64 esperado = EsperadoTipo(QLatin1Char('E'));
                if (ieps != esperado)
                    fallas << tipo + ": IEPS " + Pesos(ieps) + " de " + Pesos(esperado);
            }
            QStringList titulos{"IVA"};
            data::Query q(DMComun->Conexion0());
            q.SetSQL("select descripcion from impuestos where iva_o_ieps='I'");
            if (q.Open())
                for (q.First(); !q.Eof(); q.Next())
                    titulos << q.FieldByName("descripcion").AsString().trimmed();
            for (const QString& titulo : titulos) {
                const qint64 iva = cifra(titulo, hallada);
                if (!hallada)
                    continue;
                impuestos += iva;
                const qint64 esperado = EsperadoTipo(QLatin1Char('I'));
                if (iva != esperado)
                    fallas << tipo + ": IVA " + Pesos(iva) + " de " + Pesos(esperado);
                break;
            }
        }
        const QHash<QString, double> esperados = cotizacion ? QHash<QString, double>() : Esperados();
        for (auto it = esperados.begin(); it != esperados.end(); ++it) {
            const QString descripcion =
                test::Valor("select descripcion from impuestos where cod_impuesto='" + it.key() + "'").toString();
            bool hallada = false;
            const qint64 c = cifra(descripcion.trimmed(), hallada);
            if (!hallada)
                continue;
            impuestos += c;
            if (c != Cent(it.value()))
                fallas << tipo + ": " + descripcion + " " + Pesos(c) + " de " + QString::number(it.value(), 'f', 4);
        }
        const qint64 cobrado = Cent(Encabezado("Total"));
        if (total != cobrado)
            fallas << tipo + ": TOTAL " + Pesos(total) + " cobrado " + Pesos(cobrado);
        if (!rfc && impuestos != 0)
            fallas << tipo + ": sin RFC los importes llevan sus impuestos y aun asi se imprimen " + Pesos(impuestos);
        if (subtotal + descuento + impuestos != total)
            fallas << tipo + ": SUBTOTAL " + Pesos(subtotal) + " DESCUENTO " + Pesos(descuento) + " impuestos " +
                          Pesos(impuestos) + " TOTAL " + Pesos(total);
        return fallas;
    }

    QString impresora, cfd;
    QString impreso;   // the text the last document printed
};

// A quotation to a customer without an RFC, IEPS to be broken down: the
// amounts carry both taxes, so no tax shows apart and the figures add up
// (14.00 with 0.89 of IEPS inside prints SUBTOTAL 14.00, TOTAL 14.00).
TEST_F(BarridoImpresos, AQuotationToACustomerWithoutAnRfcShowsNoTaxApart)
{
    Ejecuta("delete from impresoras where id_impresora='PDFA'");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "PDFA"}, {"nombre", "PDF"}, {"tipo_impresora", "A"},
                                               {"columnas", 80}, {"vista_previa", "S"}}),
              "");
    Ejecuta("update cajas set impresora_reportes='" + impresora + "', id_impresora_reportes='PDFA' where numero=3");
    Ejecuta("update movimientos_tipos set puerto_impresion_factura='R' where codigo_movimiento='060'");
    ASSERT_TRUE(BuscaTipoMovimiento("060"));
    QString mensaje;
    ASSERT_TRUE(ValidaConfiguracionCFD(Tipo("formato_impresion"), mensaje)) << mensaje.toStdString();
    ASSERT_TRUE(gEsCotizacionGrafica);
    PreciosConImpuesto(true);
    Cliente(false);
    Arma({"una linea con IEPS", {{"1002", 1, 14, "A", 8, 0, 0, 0}}, 0, 0}, true);
    EXPECT_TRUE(venta->DataVenta->FieldByName("DesglosarIEPS").AsBoolean());
    const QStringList fallas = RevisaGrafica("060 sin RFC con IEPS desglosado", true);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join("\n").toStdString();
}

TEST_F(BarridoImpresos, EveryPrintedDocumentAddsUpToWhatTheSaleCharged)
{
    // the documents: every operation type, routed as the program routes it
    struct Documento {
        QString codigo, tipoOperacion, tipoMovim, salida, formato;
    };
    QList<Documento> documentos;
    {
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select codigo_movimiento, tipo_de_operacion, tipo_movim, ticket_o_factura, formato_impresion "
                 "from movimientos_tipos order by codigo_movimiento");
        ASSERT_TRUE(q.Open()) << q.LastError().toStdString();
        for (q.First(); !q.Eof(); q.Next())
            documentos.append({q.FieldByName("codigo_movimiento").AsString().trimmed(),
                               q.FieldByName("tipo_de_operacion").AsString().trimmed(),
                               q.FieldByName("tipo_movim").AsString().trimmed(),
                               q.FieldByName("ticket_o_factura").AsString().trimmed(),
                               q.FieldByName("formato_impresion").AsString().trimmed()});
    }
    ASSERT_FALSE(documentos.isEmpty());
    // A credit note printed as a text document: no seeded type is one, so
    // each return that prints a ticket gets a twin made as the types form
    // makes a type (its row under a code of its own) printing on each text
    // format the invoices use.
    {
        QStringList formatos;
        for (const Documento& d : documentos) {
            QString sinUso;
            if (d.salida == "F" && !d.formato.isEmpty() && ValidaConfiguracionCFD(d.formato, sinUso) &&
                !gEsFormatoCFDI && !gEsFormatoCFD && !gEsFormatoCFCBB && !gEsCotizacionGrafica &&
                !formatos.contains(d.formato))
                formatos << d.formato;
        }
        const QList<Documento> tipos = documentos;
        int n = 0;
        for (const Documento& d : tipos) {
            if (d.tipoMovim != "E" || d.tipoOperacion != "V" || d.salida == "F")
                continue;
            for (const QString& f : formatos) {
                const QString codigo = QString("N%1").arg(++n, 3, 10, QLatin1Char('0'));
                Ejecuta("drop temporary table if exists gemelo");
                Ejecuta("create temporary table gemelo as select * from movimientos_tipos where codigo_movimiento='" +
                        d.codigo + "'");
                Ejecuta("update gemelo set codigo_movimiento='" + codigo +
                        "', descripcion='NOTA DE CREDITO', ticket_o_factura='F', formato_impresion='" + f + "'");
                Ejecuta("insert into movimientos_tipos select * from gemelo");
                Ejecuta("drop temporary table gemelo");
                documentos.append({codigo, d.tipoOperacion, d.tipoMovim, "F", f});
            }
        }
    }
    // A fiscal document: no seeded type names one, so each invoice of a sale
    // operation gets a twin for each layout of the fiscal printout (letter
    // and ticket), printed on the printer of kind A that keeps its PDF.
    {
        const QList<Documento> tipos = documentos;
        int n = 0;
        for (const Documento& d : tipos) {
            if (d.tipoOperacion != "V" || d.salida != "F" || d.formato.isEmpty())
                continue;
            for (const QString& f : {QString("CFDI_CARTA.FDI"), QString("CFDI_TICKET.FDI")}) {
                const QString codigo = QString("E%1").arg(++n, 3, 10, QLatin1Char('0'));
                Ejecuta("drop temporary table if exists gemelo");
                Ejecuta("create temporary table gemelo as select * from movimientos_tipos where codigo_movimiento='" +
                        d.codigo + "'");
                Ejecuta("update gemelo set codigo_movimiento='" + codigo + "', formato_impresion='" + f +
                        "', puerto_impresion_factura='R'");
                Ejecuta("insert into movimientos_tipos select * from gemelo");
                Ejecuta("drop temporary table gemelo");
                documentos.append({codigo, d.tipoOperacion, d.tipoMovim, "F", f});
            }
        }
    }
    const test::MonedaExtranjera extranjera;
    // A document in another currency: a sale or quotation type of each way
    // of printing (the ticket, each format) gets a twin naming a tender of
    // another rate, as the types' form writes it.
    {
        ASSERT_FALSE(extranjera.Codigo().isEmpty());
        const QString moneda = extranjera.Codigo();
        const QList<Documento> tipos = documentos;
        int n = 0;
        QStringList salidas;
        for (const Documento& d : tipos) {
            // the kind of output: the ticket, a text format, or the kind a format's name says
            QString salida = QStringLiteral("ticket");
            QString sinUso;
            if (d.salida == "F" && !d.formato.isEmpty() && ValidaConfiguracionCFD(d.formato, sinUso))
                salida = gEsFormatoCFDI || gEsFormatoCFD ? QStringLiteral("fiscal")
                         : gEsCotizacionGrafica          ? QStringLiteral("cotizacion")
                         : gEsFormatoCFCBB               ? QStringLiteral("grafica")
                                                         : QStringLiteral("texto");
            if ((d.tipoOperacion != "V" && d.tipoOperacion != "C") || salidas.contains(salida))
                continue;
            salidas << salida;
            const QString codigo = QString("M%1").arg(++n, 3, 10, QLatin1Char('0'));
            Ejecuta("drop temporary table if exists gemelo");
            Ejecuta("create temporary table gemelo as select * from movimientos_tipos where codigo_movimiento='" +
                    d.codigo + "'");
            Ejecuta("update gemelo set codigo_movimiento='" + codigo + "', tipo_moneda_factura='" + moneda + "'");
            Ejecuta("insert into movimientos_tipos select * from gemelo");
            Ejecuta("drop temporary table gemelo");
            documentos.append({codigo, d.tipoOperacion, d.tipoMovim, d.salida, d.formato});
        }
    }
    // The payment the till's payments command posts when the operation
    // chosen is a return ("ABDE"; "ABON" otherwise): a twin of the seeded
    // customer payment when the registry has none, as the types' form writes it.
    {
        const QList<Documento> tipos = documentos;
        bool hay = false;
        for (const Documento& d : tipos)
            hay = hay || d.codigo == "ABDE";
        for (const Documento& d : tipos) {
            if (hay || d.tipoOperacion != "B")
                continue;
            Ejecuta("drop temporary table if exists gemelo");
            Ejecuta("create temporary table gemelo as select * from movimientos_tipos where codigo_movimiento='" +
                    d.codigo + "'");
            Ejecuta("update gemelo set codigo_movimiento='ABDE', descripcion='ABONO DE DEVOLUCIONES'");
            Ejecuta("insert into movimientos_tipos select * from gemelo");
            Ejecuta("drop temporary table gemelo");
            documentos.append({QStringLiteral("ABDE"), d.tipoOperacion, d.tipoMovim, d.salida, d.formato});
            hay = true;
        }
    }
    // the graphic quotation writes its PDF for a printer of kind A: the
    // till's report printer is one, and the quotations print on it
    Ejecuta("delete from impresoras where id_impresora='PDFA'");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "PDFA"}, {"nombre", "PDF"}, {"tipo_impresora", "A"},
                                               {"columnas", 80}, {"vista_previa", "S"}}),
              "");
    Ejecuta("update cajas set impresora_reportes='" + impresora + "', id_impresora_reportes='PDFA' where numero=3");
    QStringList fallas, barridos, noAlcanzados;
    QSet<QString> omitidos;   // cases the program cannot produce, with why
    QHash<QString, QStringList> cambianPorSalida;   // the settings that change each kind of printout
    const QString ajustesAntes = test::AjustesImpuestoActuales();
    noAlcanzados << "CFD 2.0 (formatos CFD_): la sucursal emite CFDI 3.0; una sucursal emite una sola version";
    for (const Documento& d : documentos) {
        // what another sweep or no sale figure covers
        if (d.tipoOperacion == "M") {
            noAlcanzados << d.codigo + ": pedido, lo barre el barrido de pedidos";
            continue;
        }
        if (d.tipoOperacion == "B") {
            // a customer payment's receipt, under every combination of the
            // stored settings
            ASSERT_TRUE(BuscaTipoMovimiento(d.codigo));
            barridos << d.codigo + " (recibo de abono)";
            gMonedaFactura.clear();
            gTipoCambio = 1;
            const QStringList columnas = ajustesAntes.split(", ");
            for (int c = 0; c < (1 << columnas.size()); ++c) {
                QString a = ajustesAntes;
                for (int i = 0; i < columnas.size(); ++i)
                    a += ", " + columnas[i].section('=', 0, 0) + ((c & (1 << i)) ? "='S'" : "='N'");
                Ejecuta("update generales set " + a);
                ASSERT_TRUE(dm->CargaGenerales());
                fallas << RevisaAbono(d.codigo + " " + a.section(", ", -int(columnas.size())));
                if (HasFatalFailure())
                    return;
            }
            // printed again: the till's recovery for a reprint takes sales
            // only ("... que no es una venta"), so a payment has no reprint
            noAlcanzados << d.codigo + ": su reimpresion; la recuperacion de la caja toma solo ventas (\"no es una "
                                       "venta\")";
            continue;
        }
        ASSERT_TRUE(BuscaTipoMovimiento(d.codigo));
        const bool ticket = d.salida != "F" || d.formato.isEmpty();
        QString salida = "ticket";
        if (!ticket) {
            QString mensaje;
            if (!ValidaConfiguracionCFD(d.formato, mensaje)) {
                noAlcanzados << d.codigo + ": " + mensaje.simplified();
                continue;
            }
            if (gEsFormatoCFDI || gEsFormatoCFD)
                Ejecuta("update movimientos_tipos set puerto_impresion_factura='R' where codigo_movimiento='" +
                        d.codigo + "'");
            if (gEsCotizacionGrafica) {
                Ejecuta("update movimientos_tipos set puerto_impresion_factura='R' where codigo_movimiento='" +
                        d.codigo + "'");
                ASSERT_TRUE(BuscaTipoMovimiento(d.codigo));
                ASSERT_TRUE(ValidaConfiguracionCFD(d.formato, mensaje));
            }
            salida = gEsFormatoCFDI || gEsFormatoCFD ? "fiscal " + d.formato
                     : gEsCotizacionGrafica          ? "cotizacion " + d.formato
                     : gEsFormatoCFCBB               ? "grafica " + d.formato
                                                     : "texto " + d.formato;
        }
        const bool fiscal = !ticket && (gEsFormatoCFDI || gEsFormatoCFD);
        const bool grafica = !ticket && (gEsFormatoCFCBB || gEsCotizacionGrafica || fiscal);
        const bool cotizacion = !ticket && gEsCotizacionGrafica;
        barridos << d.codigo + " (" + salida + ")";
        // the document's currency, as the till takes it from the type
        gMonedaFactura = Tipo("tipo_moneda_factura");
        gTipoCambio = 1;
        if (!gMonedaFactura.isEmpty())
            TipoCambioFormaPago(gMonedaFactura, gTipoCambio);
        const auto revisa = [&](const QString& caso) {
            return ticket ? RevisaTicket(caso) : grafica ? RevisaGrafica(caso, cotizacion, fiscal) : RevisaTexto(caso);
        };
        // the stored settings that change what this kind of document prints,
        // each tried alone on the first sale (the others as they were); those
        // that change nothing are held
        const bool probado = cambianPorSalida.contains(salida);
        QStringList& cambian = cambianPorSalida[salida];
        Cliente(true);
        for (const QString& columna : probado ? QStringList() : ajustesAntes.split(", ")) {
            QString textos[2];
            for (int v = 0; v < 2; ++v) {
                Ejecuta("update generales set " + ajustesAntes + ", " + columna.section('=', 0, 0) + (v ? "='S'" : "='N'"));
                ASSERT_TRUE(dm->CargaGenerales());
                Arma(Ventas().first(), false);
                fallas << revisa(d.codigo + " " + columna.section('=', 0, 0) + (v ? " S" : " N"));
                textos[v] = impreso;
            }
            if (textos[0] != textos[1])
                cambian << columna.section('=', 0, 0);
            else
                omitidos.insert(columna.section('=', 0, 0) + ": no cambia lo que imprime " + salida);
        }
        QStringList ajustes;
        for (int c = 0; c < (1 << cambian.size()); ++c) {
            QString a = ajustesAntes;
            for (int i = 0; i < cambian.size(); ++i)
                a += ", " + cambian[i] + ((c & (1 << i)) ? "='S'" : "='N'");
            ajustes << a;
        }
        for (const QString& ajuste : ajustes) {
            Ejecuta("update generales set " + ajuste);
            ASSERT_TRUE(dm->CargaGenerales());
            for (const bool rfc : {true, false}) {
                Cliente(rfc);
                for (const Venta& v : Ventas()) {
                    for (const bool desglosa : {false, true}) {
                        Arma(v, false);
                        if (HasFatalFailure())
                            return;
                        // IEPS broken down only where the invoice data dialog offers it
                        if (desglosa) {
                            if (ticket) {
                                omitidos.insert("Desglosar IEPS en un ticket: el ticket no pide los datos de factura");
                                break;
                            }
                            if (!DatosFactura(true)) {
                                omitidos.insert("Desglosar IEPS en la venta \"" + QString(v.nombre) +
                                                "\": la ventana de datos de factura no lo ofrece (no lleva IEPS)");
                                break;
                            }
                        }
                        const QString caso = QString("%1 %2 %3 rfc %4 desglosa %5%6")
                                                 .arg(d.codigo, v.nombre, ajuste.section(", ", cambian.isEmpty() ? 0 : -int(cambian.size())))
                                                 .arg(rfc)
                                                 .arg(desglosa)
                                                 .arg(gMonedaFactura.isEmpty() ? QString() : " en " + gMonedaFactura);
                        const QStringList f = revisa(caso);
                        // a fiscal voucher needs its customer's RFC: refused before it is issued
                        if (fiscal && !rfc && f.size() == 1 && f[0].contains("no tiene RFC")) {
                            omitidos.insert(d.codigo + " a un cliente sin RFC: el programa lo rehusa (" +
                                            f[0].section("no se imprimio: ", 1)
                                                .remove(QRegularExpression("\\s*\\d+ answer.*$"))
                                                .simplified() +
                                            ")");
                            continue;
                        }
                        fallas << f;
                    }
                }
            }
        }
        // an invoice of tickets whose lines came without their operation
        if (d.tipoOperacion == "F" && !ticket) {
            PreciosConImpuesto(false);
            Cliente(true);
            for (const Venta& v : Ventas()) {
                Arma(v, false, QString());
                if (HasFatalFailure())
                    return;
                const QString caso = d.codigo + " " + v.nombre + " sin operacion recuperada";
                fallas << (grafica ? RevisaGrafica(caso, cotizacion, fiscal) : RevisaTexto(caso));
            }
        }
    }
    gMonedaFactura.clear();
    gTipoCambio = 1;
    Ejecuta("update generales set " + ajustesAntes);
    noAlcanzados << QStringList(omitidos.begin(), omitidos.end());
    std::cout << "barridos: " << barridos.join(", ").toStdString() << "\nno alcanzados:\n  "
              << noAlcanzados.join("\n  ").toStdString() << std::endl;
    EXPECT_FALSE(barridos.isEmpty());
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " fallas:\n" << fallas.mid(0, 15).join("\n").toStdString();
}
