// The order print entry and the fixed 132-column layout.
#include "backoffice/purchasing/CvnImprimePedido.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/invoices/CvnCamposDocumento.h"

using campos_documento::Cantidad;
using campos_documento::TipoMov;

namespace {

QString Campo(const data::DataSet* d, const char* campo) { return campos_documento::Txt(d, campo); }

constexpr int kAncho = 132;


// A column missing from the set reads as 0 instead of failing, because FindField gives a null
// pointer for it. Callers that test for a quantity above zero therefore treat a missing column as
// no quantity.
double Numero(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}


// A column of the loaded order header when it is this order's, else the
// module's member (an order not stored yet, or the browser's row standing
// on another order).
QString Maestro(const TDMPedidos& p, const char* campo, const QString& miembro)
{
    return MaestroEsPedidoActual() ? Campo(p.DataPedidoMaestro.get(), campo).trimmed() : miembro.trimmed();
}


QString Importe(double valor) { return FormateaNumero(gFormatoImporte, valor); }

// An amount as its mask prints it: the totals add up the printed figures.
double Impreso(double valor)
{
    // The number of decimals is read from the mask itself. For a mask such as "#,##0.00" the point
    // is at 5 and the size is 8, so 8 - 5 - 1 gives 2 decimals; a mask without a point gives 0 and
    // rounds to whole units.
    const int punto = int(gFormatoImporte.indexOf(QLatin1Char('.')));
    const int decimales = punto < 0 ? 0 : int(gFormatoImporte.size()) - punto - 1;
    return RedondeaDecimales(decimales, valor);
}

// The longest value of a column in use (0 when the query fails or is empty).
int Longitud(const char* columna, const char* tabla)
{
    // Borrows the shared temporary query of DMComun, so it must not be called while a caller is
    // still reading qryTemp. The query is closed on every path, also when opening failed.
    data::Query& q = *DMComun->qryTemp;
    QString error;
    int n = 0;
    if (DMComun->AbreConsulta(false, false, q,
                              data::dialect::LongestValueSelect(TipoBase(), QLatin1String(columna),
                                                                QLatin1String(tabla)),
                              error) &&
        !q.IsEmpty())
        n = q.FieldByName(QStringLiteral("longitud")).AsInteger();
    q.Close();
    return n;
}

// The open file together with the line counter, the success flag and the error text that the
// writing helpers receive on each call. The counter starts at 1, so a value of 1 means that
// nothing has been written yet and counter - 1 is the number of lines written.
struct Escritor {
    QFile archivo;
    QString error;
    bool ok = true;
    int contador = 1;

    void Linea(const QString& t) { EscribeLinea(archivo, t, true, error, ok, contador); }
    void NoVacia(const QString& t) { EscribeLineaNoVacia(archivo, t, true, error, ok, contador); }
    void Vacias(int n) { EscribeLineasVacias(archivo, n, contador, error, ok); }
};

// One print run of the fixed layout. Imprime sets the code width and opens the file, and then the
// sections run in order: the header uses that width, the lines add up the totals, and the totals
// section prints them. The state is never reset, so an object serves for one run only;
// ImprimePedidoFijo builds a new one each time.
class PedidoFijo {
public:
    explicit PedidoFijo(TDMPedidos& p) : p_(p) {}
    bool Imprime();

private:
    void Encabezado();
    void Renglones();
    void Matriz(const QString& llave, int idAtributo);
    void Totales();
    void Series();

    bool Cerrado() const { return p_.EstatusPedido.trimmed() == QLatin1String("C"); }
    // Decides for the whole print whether the received or supplied quantities are shown instead of
    // the ordered ones. The lines, the attribute table, the free goods and the serial numbers all
    // ask here, which keeps them on the same quantity.
    bool MuestraRecibido() const { return Cerrado() || gModoEdicion == QLatin1Char('R'); }
    bool MuestraCostos() const { return Campo(DMComun->DataGenerales.get(), "muestra_costos_inventario").trimmed() == QLatin1String("S"); }

    TDMPedidos& p_;
    Escritor e_;
    // Extra characters of the code column, 0 to 20. What the code gains the description loses (60
    // - w_), so the line stays at 132 columns whatever the value.
    int w_ = 0;
    int lineasEncabezado_ = 0;
    // Added up by Renglones and printed by Totales, which may also add the taxes to totalCosto_
    // before the amount in words is made from it.
    double totalCantidad_ = 0, totalCosto_ = 0, totalVenta_ = 0;
};

void PedidoFijo::Encabezado()
{
    // The header is written only at the top of an empty file.
    if (e_.contador != 1)
        return;
    TDMComun& dm = *DMComun;
    e_.Linea(Centra(gNombreEmpresa, kAncho));
    e_.Linea(FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), AhoraReloj()));
    e_.Linea(Centra(Campo(dm.DataGenerales.get(), "terminologia_sucursal").trimmed() + " " + gNombreSucursal, kAncho));
    e_.Linea(QString());
    QString linea = RellenaDerecha(QStringLiteral("Operacion:"), 14) +
                    Maestro(p_, "cod_movimiento", p_.CodMovimiento) + " " +
                    TipoMov("descripcion");
    // The exchange rate is shown only when it differs from 1, that is, when it changes the
    // amounts.
    if (p_.TipoCambio != 1)
        linea += "    Tipo Cambio: " + FormateaNumero(QStringLiteral("#,##0.000"), p_.TipoCambio);
    e_.Linea(linea);
    const QString numero = Maestro(p_, "num_pedido", p_.NumPedido);
    e_.Linea(RellenaDerecha(QStringLiteral("Id. Pedido:"), 14) +
             RellenaDerecha(FormateaNumero(gFormatoEntero, p_.IdPedidoActual), 25) +
             (!numero.isEmpty() ? "No. Pedido: " + RellenaDerecha(numero, 35) : QString(48, QLatin1Char(' '))) +
             "Estatus: " + (Cerrado() ? "CERRADO" : "ABIERTO"));
    linea = RellenaDerecha(QStringLiteral("Fecha Pedido:"), 14) +
            RellenaDerecha(FormateaFechaHora(QStringLiteral("dd mmm yyyy"), p_.FechaPedido), 25) +
            "Ultima Modificacion: " + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), p_.FechaCaptura);
    // The user appears only on a closed order. The label depends on the movement type: "E" prints
    // "Recibio", anything else "Surtio". Without DMCorvanta the code of the user is printed with
    // no name.
    if (Cerrado() && !p_.UsuarioPedido.trimmed().isEmpty()) {
        QString nombre;
        if (DMCorvanta)
            DMCorvanta->NombreUsuario(p_.UsuarioPedido, nombre);
        linea += RellenaIzquierda(TipoMov("tipo_movim") == QLatin1String("E") ? QStringLiteral("Recibio: ")
                                                                               : QStringLiteral("Surtio: "),
                                  19) +
                 p_.UsuarioPedido.trimmed() + " " + nombre.trimmed().left(30);
    }
    e_.Linea(linea);
    linea.clear();
    // The supplier wins over the source branch when both are filled. The line is written even when
    // both are empty, as is the destination line below, so the header keeps its height. A supplier
    // or branch that is not found prints its code alone.
    if (!p_.CodProvedor.trimmed().isEmpty()) {
        linea = RellenaDerecha(QStringLiteral("Proveedor:"), 14) + p_.CodProvedor.trimmed();
        if (dm.LocalizaProvedor(p_.CodProvedor.trimmed()))
            linea += " " + Campo(dm.DataProvedores.get(), "nombre").trimmed();
    } else if (!p_.SucursalOrigen.trimmed().isEmpty()) {
        linea = RellenaDerecha(QStringLiteral("Origen:"), 14) + p_.SucursalOrigen.trimmed();
        if (dm.LocalizaSucursal(p_.SucursalOrigen.trimmed()))
            linea += " " + Campo(dm.DataSucursales.get(), "nombre").trimmed();
    }
    e_.Linea(linea);
    linea.clear();
    if (!p_.SucursalDestino.trimmed().isEmpty()) {
        linea = RellenaDerecha(QStringLiteral("Destino:"), 14) + p_.SucursalDestino.trimmed();
        if (dm.LocalizaSucursal(p_.SucursalDestino.trimmed()))
            linea += " " + Campo(dm.DataSucursales.get(), "nombre").trimmed();
    }
    e_.Linea(linea);
    const QString observaciones = p_.ObservacionesPedido.trimmed();
    if (!observaciones.isEmpty()) {
        EscribeLinea(e_.archivo, RellenaDerecha(QStringLiteral("Observaciones"), 14), false, e_.error, e_.ok,
                     e_.contador);
        EscribeTextoAjustado(e_.archivo, observaciones, 0, kAncho, false, true, e_.error, e_.ok, e_.contador);
        // A note of up to 132 characters is followed by one blank line, and a missing note is
        // replaced by two. A longer note gets no extra line here, since it already takes several
        // lines when wrapped.
        if (observaciones.size() <= kAncho)
            e_.Vacias(1);
    } else {
        e_.Vacias(2);
    }
    e_.Vacias(1);
    // The heading must follow the same choice as MuestraRecibido, or it would name a quantity
    // other than the one printed under it. An open order outside mode 'R' shows the ordered
    // quantity; otherwise the movement type decides between received and supplied.
    const QString titulo = !Cerrado() && gModoEdicion != QLatin1Char('R') ? QStringLiteral("  C.PEDIDA")
                           : TipoMov("tipo_movim") == QLatin1String("E") ? QStringLiteral("C.RECIBIDA")
                                                                          : QStringLiteral("C.SURTIDA");
    e_.Linea(RellenaDerecha(QStringLiteral("CODIGO"), w_ + 12) + RellenaDerecha(titulo, 12) +
             RellenaDerecha(QStringLiteral("DESCRIPCION"), 61 - w_) + RellenaDerecha(QStringLiteral("COSTO UNIT"), 11) +
             RellenaDerecha(QStringLiteral("PRECIO VTA"), 11) + RellenaDerecha(QStringLiteral(" IMP. COSTO"), 13) +
             RellenaDerecha(QStringLiteral(" IMP. PRECIO"), 12));
    // The dashes follow the column widths: w_ + 11, 11, 60 - w_, 10, 10, 12 and 12 make 126, and
    // the six separating spaces bring the line to 132. A column that changes width must change
    // here, in the headings above and in Renglones together.
    QString regla = QString(w_ + 11, QLatin1Char('-'));
    for (int ancho : {11, 60 - w_, 10, 10, 12})
        regla += " " + QString(ancho, QLatin1Char('-'));
    regla += " " + QString(12, QLatin1Char('-'));
    e_.Linea(regla);
    // Taken right after the last header line, before any order line moves the counter. Imprime
    // hands it to the printing call as the height of the header.
    lineasEncabezado_ = e_.contador - 1;
}

void PedidoFijo::Renglones()
{
    p_.CalculaTotalPedido();
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    const bool costos = MuestraCostos();
    for (g.First(); !g.Eof() && e_.ok; g.Next()) {
        const QString llave = g.FieldByName("Codigo").AsString().trimmed();
        if (llave.isEmpty())
            continue;
        // Lines with nothing to show in the chosen quantity are left out of both the print and the
        // totals.
        const double cantidad = MuestraRecibido() ? Numero(g, "CantidadRecibeSurte") : Numero(g, "Cantidad");
        if (cantidad <= 0)
            continue;
        // The printed code may differ from the key. The key itself stays untouched in llave
        // because Matriz needs it to separate the article from its attributes.
        QString codigo = llave;
        CodigoAImprimir(llave, codigo);
        const double precio = Numero(g, "Precio"), venta = Numero(g, "PrecioVenta");
        // the line's cost after its discounts and the order's, as printed
        const double costo = Impreso(Numero(g, "TotalNeto"));
        // Each amount is rounded before it is added, so the total equals the sum of the figures on
        // paper. With two decimals, three lines of 0.333 print 0.33 each and add up to 0.99, where
        // the unrounded sum would print 1.00.
        totalVenta_ += Impreso(venta * cantidad);
        totalCosto_ += costo;
        totalCantidad_ += cantidad;
        // The widths add up to 132: w_ + 12, 11, 1, 60 - w_, 11, 11, 13 and 13. When costs are
        // hidden their two columns are filled with blanks of the same width, so the sale price and
        // its amount do not move.
        e_.NoVacia(RellenaDerecha(codigo.left(w_ + 11), w_ + 12) + RellenaIzquierda(Cantidad(cantidad), 11) + " " +
                   RellenaDerecha(g.FieldByName("Descripcion").AsString().left(60 - w_), 60 - w_) +
                   (costos ? RellenaIzquierda(Importe(precio), 11) : QString(11, QLatin1Char(' '))) +
                   RellenaIzquierda(Importe(venta), 11) +
                   (costos ? RellenaIzquierda(Importe(costo), 13) : QString(13, QLatin1Char(' '))) +
                   RellenaIzquierda(Importe(venta * cantidad), 13));
        // Units without charge get a line of their own under the article. They raise the total
        // quantity but add nothing to the cost or sale totals.
        const double gratis = Numero(g, "CantidadSinCargo");
        if (MuestraRecibido() && gratis > 0) {
            e_.NoVacia(RellenaDerecha(codigo, 12) + RellenaIzquierda(Cantidad(gratis), 11) + " " +
                       RellenaDerecha(QStringLiteral("Gratis"), 60));
            totalCantidad_ += gratis;
        }
        Matriz(llave, g.FieldByName("IdAtributo").AsInteger());
    }
}

// Prints the attribute table of one article under its line, and nothing when the article has no
// attribute rows in the order. The cells are copied out and sorted first, and then written one
// group per line.
void PedidoFijo::Matriz(const QString& llave, int idAtributo)
{
    TDMComun& dm = *DMComun;
    QString codigo, a1, a2, error;
    dm.SeparaLlaveArticulo(llave, codigo, a1, a2);
    const QList<int> filas = p_.RenglonesAtributos(idAtributo, codigo);
    if (filas.isEmpty())
        return;
    const data::DataSet& a = *p_.DataAtributosPedido;
    struct Celda {
        QString a1, a2;
        double cantidad;
    };
    QList<Celda> celdas;
    const bool recibido = MuestraRecibido();
    // The cells are read by row index, so the attribute set is not moved while the table is built.
    for (int i : filas)
        celdas << Celda{a.RowValue(i, a.FieldByName("cod_atributo1").Index()).toString().trimmed(),
                        a.RowValue(i, a.FieldByName("cod_atributo2").Index()).toString().trimmed(),
                        a.RowValue(i, a.FieldByName(recibido ? "cantidad_recibe_surte" : "cantidad_pedida").Index())
                            .toDouble()};
    // The grouping below only compares neighbouring cells, so cells with the same first attribute
    // must stand together. Within a group the second attribute gives the order of the columns.
    std::stable_sort(celdas.begin(), celdas.end(), [](const Celda& x, const Celda& y) {
        return x.a1 != y.a1 ? x.a1 < y.a1 : x.a2 < y.a2;
    });
    QString sub1, sub2;
    QString etiqueta1(11, QLatin1Char(' ')), etiqueta2(11, QLatin1Char(' '));
    if (dm.LocalizaArticulo(codigo, QString(), QString(), error)) {
        sub1 = Campo(dm.DataArticulos.get(), "cod_subcate1").trimmed();
        sub2 = Campo(dm.DataArticulos.get(), "cod_subcate2").trimmed();
        if (!sub1.isEmpty() && dm.LocalizaDefinicionCategoria(sub1))
            etiqueta1 = RellenaDerecha(Campo(dm.DataDefCategorias.get(), "descripcion").left(10), 11);
        if (!sub2.isEmpty() && dm.LocalizaDefinicionCategoria(sub2))
            etiqueta2 = RellenaDerecha(Campo(dm.DataDefCategorias.get(), "descripcion").left(10), 11);
    }
    // The heading starts with the name of the first attribute's category, or with the second's
    // when the article has only that one. Both labels are 11 wide, like the row labels, so the
    // 5-wide columns start at the same place.
    QString titulo = "  " + (!sub1.isEmpty() ? etiqueta1 : !sub2.isEmpty() ? etiqueta2 : etiqueta1);
    bool primerGrupo = true;
    for (int i = 0; i < celdas.size() && e_.ok;) {
        const Celda& inicio = celdas[i];
        // With only one attribute in use, the group is made on the empty one. All cells then match
        // and go on a single line, with the used attribute across the heading.
        const bool porAtributo1 = inicio.a1.isEmpty() || !inicio.a2.isEmpty();
        QString linea;
        // Exactly one empty attribute means a single line of quantities, which needs no row label.
        // Otherwise the label is the category's description, or the bare attribute code when the
        // category is not found.
        if (inicio.a1.isEmpty() != inicio.a2.isEmpty()) {
            linea = "  " + QString(11, QLatin1Char(' '));
        } else {
            QString mensaje;
            linea = "  " + (dm.LocalizaCategoria(sub1, inicio.a1, mensaje)
                                ? RellenaDerecha(Campo(dm.DataCategorias.get(), "descripcion").left(10), 11)
                                : RellenaDerecha(inicio.a1, 11));
        }
        int j = i;
        for (; j < celdas.size(); ++j) {
            const Celda& c = celdas[j];
            if (porAtributo1 ? c.a1 != inicio.a1 : c.a2 != inicio.a2)
                break;
            linea += RellenaIzquierda(Cantidad(c.cantidad), 5);
            if (primerGrupo)
                titulo += RellenaIzquierda(porAtributo1 ? c.a2 : c.a1, 5);
        }
        // The heading is completed while the first group is walked, so it can only be written
        // after that group's loop and before its quantities.
        if (primerGrupo)
            e_.NoVacia(titulo);
        primerGrupo = false;
        e_.NoVacia(linea);
        // The first cell always matches its own group, so j is at least i + 1 here and the outer
        // loop moves forward on each turn.
        i = j;
    }
    e_.Vacias(1);
}

void PedidoFijo::Totales()
{
    // Nothing was written to the file, so there is nothing to total.
    if (e_.contador <= 1)
        return;
    const bool costos = MuestraCostos();
    const QString vacio = RellenaDerecha(QString(), w_ + 12);
    e_.Linea(vacio + RellenaDerecha(QString(11, QLatin1Char('=')), 12) + RellenaDerecha(QString(), 83 - w_) +
             (costos ? RellenaDerecha(QString(12, QLatin1Char('=')), 13) : QString(13, QLatin1Char(' '))) +
             QString(12, QLatin1Char('=')));
    e_.Linea(vacio + RellenaIzquierda(Cantidad(totalCantidad_), 11) + RellenaDerecha(QString(), 83 - w_) +
             (costos ? RellenaIzquierda(Importe(totalCosto_), 12) : QString(13, QLatin1Char(' '))) +
             RellenaIzquierda(Importe(totalVenta_), 13));
    // The taxes are listed apart only when the movement type asks for it and the costs do not
    // already include them; otherwise they would be counted twice.
    if (TipoMov("desglosa_impuestos") == QLatin1String("S") && !CostosIncluyenImpuesto()) {
        data::DataSet& t = *p_.DataTaxPedido;
        // the taxes are reckoned in pesos only for an order in another currency
        const double cambio = !p_.MonedaPedido.isEmpty() && p_.TipoCambio != 0 ? p_.TipoCambio : 1;
        // TOTAL is what the order comes to: its printed costs and taxes
        double impuestos = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (!t.FieldByName("cod_impuesto").AsString().trimmed().isEmpty() && Numero(t, "Importe") > 0) {
                const double importe = Impreso(Numero(t, "Importe") / cambio);
                impuestos += importe;
                // 104 and 15 make 119, the column where the cost amounts of the order lines end,
                // so the taxes and TOTAL stand under them.
                e_.Linea(RellenaIzquierda(t.FieldByName("descripcion").AsString().trimmed(), 104) +
                         RellenaIzquierda(Importe(importe), 15));
            }
        // The sum is rounded again to drop the binary residue of the additions. The amount in
        // words below is made from this figure, so it includes the taxes when they were listed.
        totalCosto_ = Impreso(totalCosto_ + impuestos);
        e_.Linea(RellenaIzquierda(QStringLiteral("TOTAL"), 104) + RellenaIzquierda(Importe(totalCosto_), 15));
    }
    if (TipoMov("imprime_total_con_letras") == QLatin1String("S")) {
        QString palabra, sufijo;
        MonedaLetrasPedido(p_.MonedaPedido, QString(), palabra, sufijo);
        EscribeTextoAjustado(e_.archivo, ImporteConLetra(totalCosto_, palabra, sufijo), 0, kAncho, true, true,
                             e_.error, e_.ok, e_.contador);
    }
    e_.Vacias(1);
}

void PedidoFijo::Series()
{
    // Serial numbers belong to goods that have moved, so an order still showing ordered quantities
    // has no such section. It is also skipped once a write has failed.
    if (!MuestraRecibido() || !e_.ok)
        return;
    TDMComun& dm = *DMComun;
    data::Query& s = *dm.DataSeries;
    s.SetConnection(dm.Conexion0());
    QString error;
    if (!dm.AbreConsulta(false, false, s,
                         PrefijoFormatoFecha(int(TipoBase())) + " select * from articulos_series where " +
                             "id_pedido=" + data::Quote(QString::number(p_.IdPedidoActual)) +
                             " order by numero_serie",
                         error)) {
        e_.error = error;
        return;
    }
    constexpr int kTexto = kAncho - 30;
    data::DataSet& g = *p_.DataGridPedido;
    s.First();
    while (!s.Eof() && e_.ok) {
        const QString articulo = s.FieldByName("cod_articulo").AsString().trimmed();
        // Serials of an article that is not in the order's grid are passed over. The explicit Next
        // is needed because the outer loop does not advance by itself.
        if (!g.Locate(QStringLiteral("Codigo"), articulo)) {
            s.Next();
            continue;
        }
        QString descripcion;
        e_.Linea("Numeros de serie de artículo " + articulo +
                 (dm.LocalizaArticulo(articulo, QString(), QString(), error)
                      ? " " + Campo(dm.DataArticulos.get(), "descripcion_larga").trimmed()
                      : QString()));
        QString linea = QString(5, QLatin1Char(' '));
        bool alguno = false;
        for (; !s.Eof() && s.FieldByName("cod_articulo").AsString().trimmed() == articulo; s.Next()) {
            const QString numero = s.FieldByName("numero_serie").AsString().trimmed();
            // Lines are broken before they reach 102 characters. The indent takes 5, so with
            // serials of 10 characters eight fit and fill 92; a ninth would need 103 and starts a
            // new line. The first serial of a line is written whatever its length, so a very long
            // one cannot loop or leave an empty line.
            if (alguno && linea.size() + 1 + numero.size() >= kTexto) {
                e_.Linea(linea);
                linea = QString(5, QLatin1Char(' '));
                alguno = false;
            }
            linea += (alguno ? QStringLiteral(" ") : QString()) + numero;
            alguno = true;
        }
        // Writes the last line, which the loop leaves unfinished when the article changes or the
        // rows end.
        if (alguno)
            e_.Linea(linea);
    }
    s.Close();
}

bool PedidoFijo::Imprime()
{
    TCursorEspera espera;
    // Chosen before anything is written, because it also loads gImpresora, whose name and preview
    // setting are used in the printing call below.
    const TImpresoraPedido impresora = EligeImpresoraPedido();
    // Must be known before Encabezado, since the headings, the order lines and the totals all take
    // their widths from it.
    w_ = AnchoExtraCodigoPedido();
    const QString archivo = ArchivoImpresionPedido();
    e_.archivo.setFileName(archivo);
    // The file name is the same for each print of a till, so the earlier content is cut off first.
    if (!e_.archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        e_.ok = false;
        e_.error = e_.archivo.errorString();
    }
    Encabezado();
    Renglones();
    Totales();
    Series();
    // Closing flushes what QFile still holds in its buffer. The printing call reads the file by
    // name and would otherwise miss the end of it.
    e_.archivo.close();
    ImprimeArchivoTexto(archivo, gImpresora.nombre, impresora.modo, impresora.nombre,
                        "Pedido " + QString::number(p_.IdPedidoActual), QString(), gImpresora.vista_previa, true,
                        TipoMov("numero_copias_a_imprimir").toInt(), lineasEncabezado_, 15, 7);
    return e_.ok;
}

} // namespace

QString ArchivoImpresionPedido()
{
    return gDirectorioTrabajo + "Pedido_Caja" + QString::number(int(gCaja)) + ".txt";
}

TImpresoraPedido EligeImpresoraPedido()
{
    TDMComun& dm = *DMComun;
    dm.LocalizaCaja(int(gCaja), QString());
    const data::DataSet* caja = dm.DataCajas.get();
    // The till's order printer is the starting value and stays when the movement type names no
    // port or one whose first letter is not in the table.
    TImpresoraPedido r{Campo(caja, "impresora_pedidos").trimmed(), Campo(caja, "id_impresora_pedidos").trimmed(), {}};
    const QString puerto = TipoMov("puerto_impresion_factura").toUpper();   // mayúsculas: nombre de puerto
    static const struct {
        char letra;
        const char *nombre, *id;
    } columnas[] = {{'C', "impresora_cortes", "id_impresora_cortes"},
                    {'E', "impresora_endosos", "id_impresora_endosos"},
                    {'L', "impresora_catalogos", "id_impresora_catalogos"},
                    {'P', "impresora_pedidos", "id_impresora_pedidos"},
                    {'R', "impresora_reportes", "id_impresora_reportes"},
                    {'T', "impresora_ticket", "id_impresora_ticket"}};
    // Only the first letter of the port counts, in upper case: "Ticket" or "t" both pick the
    // ticket printer's pair of columns. Name and id are replaced together so that they describe
    // the same printer.
    if (!puerto.isEmpty())
        for (const auto& c : columnas)
            if (puerto.at(0) == QLatin1Char(c.letra)) {
                r.nombre = Campo(caja, c.nombre).trimmed();
                r.id = Campo(caja, c.id).trimmed();
            }
    // The definition has to be loaded before the mode is read from gImpresora on the next line.
    CargaImpresora(r.id);
    r.modo = gImpresora.tipo_impresora.trimmed().isEmpty() ? QStringLiteral("M") : gImpresora.tipo_impresora.trimmed();
    return r;
}

void MonedaLetrasPedido(const QString& moneda, const QString& sufijoExtranjera, QString& palabra, QString& sufijo)
{
    if (moneda.trimmed().isEmpty()) {
        palabra = QStringLiteral("PESOS");
        sufijo = QStringLiteral("M.N.");
        return;
    }
    DescripcionFormaPago(moneda.trimmed(), palabra);
    sufijo = sufijoExtranjera;
}

int AnchoExtraCodigoPedido()
{
    const int a = Longitud("cod_articulo", "articulos_maestro");
    const int b = Longitud("cod_atributo1", "articulos_existencias");
    const int c = Longitud("cod_atributo2", "articulos_existencias");
    // The key is printed as the article and its attributes with a separator each, and 11 is the
    // width the column already has. Lengths of 13, 3 and 2 give 13 + 3 + 1 + 2 + 1 - 11 = 9 extra
    // characters. An attribute not in use adds neither its length nor its separator.
    const int w = (b < 1 ? a : a + b + 1) + (c < 1 ? 0 : c + 1) - 11;
    // Short codes, or lengths of 0 after a failed query, give a negative number that becomes 0.
    // The upper limit of 20 leaves the description at least 40 characters.
    return std::clamp(w, 0, 20);
}

bool ImprimePedidoFijo()
{
    if (!DMPedidos || !DMComun)
        return false;
    PedidoFijo impresion(*DMPedidos);
    return impresion.Imprime();
}

bool MaestroEsPedidoActual()
{
    if (!DMPedidos)
        return false;
    const data::DataSet& m = *DMPedidos->DataPedidoMaestro;
    // An order not stored yet has no id above 0 and never matches. The branch is compared as well
    // as the id, so a row of another branch with the same number is not taken for this order.
    return m.Active() && !m.IsEmpty() && DMPedidos->IdPedidoActual > 0 &&
           Numero(m, "id_pedido") == DMPedidos->IdPedidoActual &&
           Campo(&m, "sucursal").trimmed() == gSucursal.trimmed();
}

void ImprimePedido()
{
    if (!DMPedidos || !DMComun)
        return;
    TDMComun& dm = *DMComun;
    // The till must be found first, since the printer column is read from the row that the search
    // leaves current. This test looks at the till's own order printer even when the movement type
    // will send the print to another one.
    if (!dm.LocalizaCaja(int(gCaja), QString()) ||
        Campo(dm.DataCajas.get(), "id_impresora_pedidos").trimmed().isEmpty()) {
        MuestraAviso(false, false,
                     "La impresora de pedidos de la caja " + QString::number(int(gCaja)) + " no esta configurada");
        return;
    }
    // A movement type without a template uses the fixed layout and ends here; the messages below
    // concern only the template.
    const QString formato = TipoMov("formato_impresion");
    if (formato.isEmpty()) {
        ImprimePedidoFijo();
        return;
    }
    // The path goes into a global because the call that prints the template receives no file name.
    // It has to be set before that call.
    gArchivoImpresionPedido = ArchivoSinMayusculas(gDirectorioScripts + formato);
    QString mensaje;
    if (QFileInfo::exists(gArchivoImpresionPedido)) {
        int paginas = 0;
        ImprimePedidoProgramable(false, false, paginas, mensaje);
    } else {
        mensaje = QString::fromUtf8("No existe formato de impresión ") + gArchivoImpresionPedido +
                  " para este movimiento";
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}
