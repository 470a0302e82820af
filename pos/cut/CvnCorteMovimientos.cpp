// Movement rows and stock of a posting, on the posting connection.
#include <QVariant>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnTarjetasRegaloVenta.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"

namespace corte {

namespace {

QString S(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}
double F(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}
int I(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsInteger();
}

QString Limpio(const QString& texto) { return QuitaComillas(QuitaDiagonalInversa(texto)); }

// Walks a set with its controls disabled and puts its cursor back on the first row.
struct Recorrido {
    explicit Recorrido(data::DataSet& d) : d(d) { d.DisableControls(); d.First(); }
    ~Recorrido() { d.First(); d.EnableControls(); }
    data::DataSet& d;
};

// The kit components of a line: the rows of DataGridComponentes under its id.
template <typename Accion>
bool RecorreComponentes(int idComponente, Accion accion)
{
    data::DataSet& c = *DMComun->DataGridComponentes;
    c.DisableControls();
    c.SetSort(QStringLiteral("IdComponente ASC"));
    c.SetFilterPredicate([idComponente](const data::DataSet& d) {
        return d.FieldByName(QStringLiteral("IdComponente")).AsInteger() == idComponente;
    });
    c.SetFiltered(true);
    bool ok = true;
    for (c.First(); ok && !c.Eof(); c.Next())
        ok = accion(c);
    c.SetFiltered(false);
    c.SetFilterPredicate(nullptr);
    c.EnableControls();
    return ok;
}

// One header's share of the document when a return takes lines from
// several sales.
struct TParcial {
    double bonifica = 0, total = 0, iva = 0, ieps = 0;
};

struct TMovimiento {
    TRegistro& r;
    const TParcial* parcial = nullptr;
    int renglon = 0;           // row counter
    int idComponente = 0;      // the line's own row
    QString codigoBase;
    QString esComponente = QStringLiteral("N");
    int vinculada = 0;         // the sale the header's lines return
    const data::DataSet* linea = nullptr;
    const struct TCatalogo* catalogo = nullptr;
    QStringList filas;         // detail rows not inserted yet
};

double Convierte(double valor)
{
    return gTipoCambio != 1.0 ? RedondeaMultiplo(valor * gTipoCambio, 0.01) : valor;
}

bool RegistraMovimientoMaestro(TMovimiento& m)
{
    TRegistro& r = m.r;
    int id = 0;
    QString error;
    if (!DMComun->SiguienteIdMovimiento(id, error) || id <= 0) {
        r.mensaje = QStringLiteral("No se puede recuperar id movimiento");
        return false;
    }
    r.idMovimiento = id;
    const data::DataSet& v = *DMVenta->DataVenta;
    const data::DataSet& g = *DMVenta->DataGridVenta;
    const bool globalRecuperado = gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada;
    const bool global = globalRecuperado || gGenerandoNotaCreditoGlobal;
    QString codigoMovimiento = r.codigo;
    QString serie = r.serieFactura;
    QDateTime fechaFactura;
    if (globalRecuperado) {
        codigoMovimiento = S(g, "Opera_recuperada").trimmed();
        serie = gSerieFacturaRecuperada;
        fechaFactura = gFechaHoraFacturaRecuperada;
    } else if (r.numeroFactura > 0) {
        fechaFactura = gFechaHoraFacturaGlobalRecuperada.isValid()
                           ? gFechaHoraFacturaGlobalRecuperada
                           : r.fechaHora;
    }
    double bonifica = Convierte(F(v, "BonificaFinVenta"));
    double total = Convierte(F(v, "Total"));
    double iva = Convierte(F(v, "Iva"));
    double ieps = Convierte(F(v, "Ieps"));
    if (r.Entrada() && !gNotaCreditoGlobalRecuperada) {
        bonifica = -bonifica;
        total = -total;
        iva = -iva;
        ieps = -ieps;
    }
    // a return taken from several sales: each header carries its own lines
    if (m.parcial) {
        bonifica = m.parcial->bonifica;
        total = m.parcial->total;
        iva = m.parcial->iva;
        ieps = m.parcial->ieps;
    }
    const QString sql =
        Prefijo() +
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, num_documento, "
        "fecha_hora_movim, caja_movim, cod_movimiento, serie_factura, num_factura, "
        "num_factura_fin, fecha_hora_factura, num_cliente, sucursal_cliente, cod_vendedor, "
        "cod_provedor, sucursal_origen, sucursal_destino, num_pedido, tipo_cambio, moneda, "
        "descuento_fin_venta, bonifica_fin_venta, total_movimiento, total_iva, total_ieps, "
        "fecha_hora_corte, cajero_corte, folio_corte, concepto_factura, "
        "observaciones_factura) values (" +
        Ent(id) + "," + Txt(gSucursal) + "," +
        data::Quote(globalRecuperado ? QStringLiteral("F") : r.tipoOpera) + "," +
        Ent(r.numeroDocumento) + "," + Fecha(r.fechaHora) + "," + Ent(gCaja) + "," +
        Txt(codigoMovimiento) + "," + Txt(serie) + "," + Ent(r.numeroFactura) + "," +
        Ent(r.ultimaFactura) + "," + Fecha(fechaFactura) + "," +
        Ent(I(v, "NumeroCliente")) + "," + data::Quote(S(v, "SucursalCliente")) + "," +
        Txt(S(v, "CodigoVendedor")) + ",'','','',''," + Num(gTipoCambio) + "," +
        data::Quote(gMonedaFactura) + "," + Num(F(v, "DescuentoFinVenta")) + "," +
        Num(bonifica) + "," + Num(total) + "," + Num(iva) + "," + Num(ieps) + "," +
        Fecha(global ? QDateTime() : gFechaHoraCorte) + "," +
        Txt(global ? QString() : S(v, "Cajero")) + "," + Ent(global ? 0 : gFolioCorte) + "," +
        data::Quote(Limpio(S(v, "ConceptoFactura"))) + "," +
        data::Quote(Limpio(S(v, "ObservacionesFactura"))) + ")";
    if (!Ejecuta(sql, r.mensaje))
        return false;
    DMComun->RegistraMovimientoModificado(id, QStringLiteral("A"));
    return true;
}

// What the posting reads of the articles it moves, in one statement per table.
struct TArticulo {
    QString inventariable, cate1, iva, ieps;
};
struct TExistencia {
    double existencia = 0, costoPromedio = 0, costoUltimo = 0, piezas = 0;
};

QString Llave(const QString& codigo, const QString& a1 = {}, const QString& a2 = {})
{
    return (codigo.trimmed() + QLatin1Char('\x1f') + a1.trimmed() + QLatin1Char('\x1f') +
            a2.trimmed())
        .toUpper();
}

struct TCatalogo {
    QHash<QString, TArticulo> articulos;       // by Llave(codigo)
    QHash<QString, TExistencia> existencias;   // by Llave(codigo, a1, a2), this branch

    bool Carga(const QStringList& codigos, bool conArticulos, QString& error)
    {
        articulos.clear();
        existencias.clear();
        QStringList lista = codigos;
        lista.removeDuplicates();
        lista.removeAll(QString());
        if (lista.isEmpty())
            return true;
        data::Query q(&Conexion());
        if (conArticulos) {
            if (!Abre(q,
                      "select cod_articulo, inventariable, cod_cate1, cod_iva, cod_ieps from "
                      "articulos_maestro where cod_articulo in (" + data::QuoteList(lista) + ")",
                      error))
                return false;
            for (q.First(); !q.Eof(); q.Next())
                articulos.insert(Llave(S(q, "cod_articulo")),
                                 {S(q, "inventariable").trimmed(), S(q, "cod_cate1"),
                                  S(q, "cod_iva"), S(q, "cod_ieps")});
        }
        if (!Abre(q,
                  "select cod_articulo, cod_atributo1, cod_atributo2, existencia, costo_promedio, "
                  "costo_ultima_entrada, piezas_por_empaque from articulos_existencias where "
                  "sucursal=" + Txt(gSucursal) + " and cod_articulo in (" +
                      data::QuoteList(lista) + ")",
                  error))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            existencias.insert(Llave(S(q, "cod_articulo"), S(q, "cod_atributo1"),
                                     S(q, "cod_atributo2")),
                               {F(q, "existencia"), F(q, "costo_promedio"),
                                F(q, "costo_ultima_entrada"), F(q, "piezas_por_empaque")});
        return true;
    }
    const TArticulo* Articulo(const QString& codigo) const
    {
        auto it = articulos.constFind(Llave(codigo));
        return it == articulos.constEnd() ? nullptr : &*it;
    }
    const TExistencia* Existencia(const QString& codigo, const QString& a1, const QString& a2) const
    {
        auto it = existencias.constFind(Llave(codigo, a1, a2));
        return it == existencias.constEnd() ? nullptr : &*it;
    }
};

// Every article code a sale moves: its lines, their kit components and
// their free articles.
QStringList CodigosVenta()
{
    QStringList codigos;
    data::DataSet& g = *DMVenta->DataGridVenta;
    Recorrido rec(g);
    for (; !g.Eof(); g.Next()) {
        if (S(g, "Codigo").isEmpty() || F(g, "Precio") <= 0)
            continue;
        QString c, a1, a2;
        if (!g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean()) {
            DMComun->SeparaLlaveArticulo(S(g, "Codigo"), c, a1, a2);
            codigos << c;
        }
        const int idKit = I(g, "Id_componente");
        if (TieneComponentes(S(g, "Tiene_componentes")) && idKit > 0)
            RecorreComponentes(idKit, [&](const data::DataSet& k) {
                codigos << S(k, "CodArticulo");
                return true;
            });
        const QString gratis = S(g, "cod_artic_gratis").trimmed();
        if (!gratis.isEmpty()) {
            DMComun->SeparaLlaveArticulo(gratis, c, a1, a2);
            codigos << c;
        }
    }
    return codigos;
}

bool RegistraMovimientoDetalle(TMovimiento& m, const QString& codigo, const QString& atributo1,
                               const QString& atributo2, const QString& depto, double cantidad,
                               double precio, double totalNeto, double descuento1,
                               double descuento2, double bonificacion, double valorDescuentos,
                               double ptjeMonedero, double importeMonedero, double valorIva,
                               double valorIeps, const QString& codIva, const QString& codIeps)
{
    TRegistro& r = m.r;
    const data::DataSet& g = *m.linea;
    double existencia = 0, existenciaAtributo = 0, costoPromedio = 0, costoUltimo = 0;
    if (const TExistencia* base = m.catalogo->Existencia(codigo, QString(), QString())) {
        existencia = base->existencia;
        costoPromedio = base->costoPromedio;
        costoUltimo = base->costoUltimo;
        if (!atributo1.isEmpty() || !atributo2.isEmpty()) {
            if (const TExistencia* a = m.catalogo->Existencia(codigo, atributo1, atributo2)) {
                existenciaAtributo = a->existencia;
                costoPromedio = a->costoPromedio;
                costoUltimo = a->costoUltimo;
            }
        }
    }
    const QString moneda = S(g, "MonedaArticulo").trimmed();
    if (gTipoCambio != 1.0) {
        precio = Convierte(precio);
        totalNeto = Convierte(totalNeto);
        bonificacion = Convierte(bonificacion);
        if (!moneda.isEmpty()) {
            costoPromedio = Convierte(costoPromedio);
            costoUltimo = Convierte(costoUltimo);
        }
    } else if (!moneda.isEmpty()) {
        double tc = 1;
        TipoCambioFormaPago(moneda, tc);
        costoPromedio = RedondeaMultiplo(costoPromedio * tc, 0.01);
        costoUltimo = RedondeaMultiplo(costoUltimo * tc, 0.01);
    }
    double gratis = m.esComponente == QLatin1String("S") || precio == gTolerancia
                        ? 0
                        : I(g, "cuantos_x_uno");
    int puntos = I(g, "Puntos_otorga");
    if (!gNotaCreditoGlobalRecuperada) {
        if (r.Entrada()) {
            bonificacion = -bonificacion;
            totalNeto = -totalNeto;
            valorIva = -valorIva;
            valorIeps = -valorIeps;
            valorDescuentos = -valorDescuentos;
            importeMonedero = -importeMonedero;
            puntos = -puntos;
        } else {
            cantidad = -cantidad;
            gratis = -gratis;
        }
    }
    ++m.renglon;
    if (m.idComponente == 0)
        m.idComponente = m.renglon;
    const int cancela = gDevolucionLibre && gIdVentaAsociadaDevolucion > 0
                            ? gIdVentaAsociadaDevolucion
                            : I(g, "Id_movim_recuperado");
    m.filas << "(" +
        Ent(r.idMovimiento) + "," + Txt(gSucursal) + "," + Ent(m.renglon) + "," + Ent(cancela) +
        "," + Txt(S(*DMVenta->DataVenta, "MotivoDevolucion").trimmed().left(1)) + "," +
        Txt(codigo) + "," + Txt(atributo1) + "," + Txt(atributo2) + "," + data::Quote(depto) +
        "," + Ent(m.idComponente) + "," + Txt(m.codigoBase) + "," + data::Quote(m.esComponente) +
        "," + Num(cantidad) + "," + Num(precio) + "," + Num(totalNeto) + "," + Num(descuento1) +
        "," + Num(bonificacion) + "," + Num(valorDescuentos) + "," + Num(valorIva) + "," +
        Num(valorIeps) + "," + data::Quote(codIva) + "," + data::Quote(codIeps) + "," +
        data::Quote(Limpio(m.esComponente == QLatin1String("S") ? QString()
                                                                : S(g, "Observaciones"))) +
        "," + Ent(I(g, "Numero_recibo")) + "," + Txt(S(g, "Num_vendedor1")) + "," +
        Txt(S(g, "Num_vendedor2")) + "," + Num(existencia) + "," + Num(existenciaAtributo) + "," +
        Num(costoPromedio) + "," + Num(costoUltimo) + "," + Num(gratis) + ",'0'," + Ent(puntos) +
        "," + Num(descuento2) + "," + Num(ptjeMonedero) + "," + Num(importeMonedero) + ")";
    return true;
}

// The detail rows walked so far, in one statement.
bool InsertaDetalles(TMovimiento& m)
{
    // SQL Server takes at most 1000 rows in one values list
    constexpr int kPorSentencia = 500;
    while (m.filas.size() > kPorSentencia) {
        TMovimiento parte{m.r};
        parte.filas = m.filas.mid(0, kPorSentencia);
        m.filas.remove(0, kPorSentencia);
        if (!InsertaDetalles(parte))
            return false;
    }
    if (m.filas.isEmpty())
        return true;
    const QString sql =
        Prefijo() +
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
        "id_movim_cancela, motivo_cancela, codigo_articulo, cod_atributo1, cod_atributo2, "
        "cod_depto, id_componente, cod_articulo_base, es_un_componente, cantidad, precio, "
        "total_neto, ptje_descuento, bonificacion, valor_descuentos, valor_iva, valor_ieps, "
        "codigo_iva, codigo_ieps, observaciones, numero_recibo, cod_vendedor1, cod_vendedor2, "
        "existencia_articulo, existencia_atributo, costo_promedio, costo_ultima_entrada, "
        "cuantos_gratis, cantidad_sin_cargo, puntos, ptje_descuento2, ptje_descuento_monedero, "
        "importe_descuento_monedero) values " +
        m.filas.join(QLatin1Char(','));
    m.filas.clear();
    return Ejecuta(sql, m.r.mensaje);
}

bool RegistraControlReceta(TMovimiento& m)
{
    TRegistro& r = m.r;
    const data::DataSet& g = *m.linea;
    if (gIdReceta == 0 && r.tipoMovim == QLatin1String("S")) {
        gIdReceta = ObtieneFolio(Conexion(), QStringLiteral("FCR"), 0, r.mensaje);
        if (gIdReceta <= 0 || !r.mensaje.isEmpty()) {
            gIdReceta = 0;
            if (r.mensaje.isEmpty())
                r.mensaje = QStringLiteral("No se pudo completar esta operación.");
            return false;
        }
    }
    const QDate receta = g.FieldByName(QStringLiteral("FechaReceta")).AsDateTime().date();
    const QString sql =
        Prefijo() +
        "insert into movimientos_control_recetas (id_movimiento, sucursal, id_articulo, "
        "cedula_doctor, fecha_receta, lote_recibido, fecha_caducidad, id_receta) values (" +
        Ent(r.idMovimiento) + "," + Txt(gSucursal) + "," + Ent(m.renglon) + "," +
        Txt(S(g, "CedulaDoctorReceta")) + "," +
        data::Quote(receta.isValid() ? receta.toString("yyyy/MM/dd") : QStringLiteral("1899/12/30")) +
        ",'','1899/12/30'," + Ent(gIdReceta) + ")";
    return Ejecuta(sql, r.mensaje);
}

// The linked sale of a line: the one a return or invoice takes it from.
int VentaVinculada(const data::DataSet& g)
{
    return gDevolucionLibre && gIdVentaAsociadaDevolucion > 0 ? gIdVentaAsociadaDevolucion
                                                               : I(g, "Id_movim_recuperado");
}

bool LineaConPrecio(const data::DataSet& g)
{
    return !S(g, "Codigo").isEmpty() && F(g, "Precio") > 0;
}

// Header shares of a document whose lines come from several sales: each
// header gets the part of the document's amounts its lines carry; the last
// one takes what the rounding leaves. Empty for a single header.
std::vector<TParcial> PartesPorEncabezado(const TRegistro& r)
{
    struct Suma {
        double total = 0, iva = 0, ieps = 0;
    };
    std::vector<Suma> sumas;
    data::DataSet& g = *DMVenta->DataGridVenta;
    {
        Recorrido rec(g);
        int vinculada = 0;
        for (; !g.Eof(); g.Next()) {
            if (!LineaConPrecio(g))
                continue;
            const int v = VentaVinculada(g);
            if (sumas.empty() || (v != vinculada && v > 0)) {
                sumas.push_back({});
                vinculada = v;
            }
            sumas.back().total += F(g, "Total");
            sumas.back().iva += F(g, "ValorIva");
            sumas.back().ieps += F(g, "ValorIeps");
        }
    }
    std::vector<TParcial> partes;
    if (sumas.size() < 2)
        return partes;
    const data::DataSet& v = *DMVenta->DataVenta;
    double bonifica = Convierte(F(v, "BonificaFinVenta"));
    double total = Convierte(F(v, "Total"));
    double iva = Convierte(F(v, "Iva"));
    double ieps = Convierte(F(v, "Ieps"));
    if (r.Entrada() && !gNotaCreditoGlobalRecuperada) {
        bonifica = -bonifica;
        total = -total;
        iva = -iva;
        ieps = -ieps;
    }
    Suma todo;
    for (const Suma& s : sumas) {
        todo.total += s.total;
        todo.iva += s.iva;
        todo.ieps += s.ieps;
    }
    const auto parte = [](double documento, double propia, double base, double respaldo,
                          double baseRespaldo) {
        if (base != 0)
            return RedondeaMultiplo(documento * propia / base, 0.01);
        if (baseRespaldo != 0)
            return RedondeaMultiplo(documento * respaldo / baseRespaldo, 0.01);
        return 0.0;
    };
    TParcial resto{bonifica, total, iva, ieps};
    for (size_t k = 0; k < sumas.size(); ++k) {
        TParcial p;
        if (k + 1 == sumas.size()) {
            p = resto;
        } else {
            const Suma& s = sumas[k];
            p.total = parte(total, s.total, todo.total, 0, 0);
            p.bonifica = parte(bonifica, s.total, todo.total, 0, 0);
            p.iva = parte(iva, s.iva, todo.iva, s.total, todo.total);
            p.ieps = parte(ieps, s.ieps, todo.ieps, s.total, todo.total);
            resto.total -= p.total;
            resto.bonifica -= p.bonifica;
            resto.iva -= p.iva;
            resto.ieps -= p.ieps;
        }
        partes.push_back(p);
    }
    for (TParcial& p : partes) {
        p.total = RedondeaMultiplo(p.total, 0.01);
        p.bonifica = RedondeaMultiplo(p.bonifica, 0.01);
        p.iva = RedondeaMultiplo(p.iva, 0.01);
        p.ieps = RedondeaMultiplo(p.ieps, 0.01);
    }
    return partes;
}

} // namespace

bool GeneraMovimientoInventario(const TRegistro& r)
{
    if (r.operacionCaja || r.tipoOpera == QLatin1String("C") ||
        r.tipoOpera == QLatin1String("F") || r.tipoOpera == QLatin1String("B"))
        return false;
    const data::DataSet& v = *DMVenta->DataVenta;
    if (r.tipoOpera == QLatin1String("A"))
        return RedondeaMultiplo(F(v, "RestaPorPagar"), 0.01) <= 0.01 &&
               r.tipoMovim == QLatin1String("S");
    if (F(v, "TotalRecibido") + F(v, "AnticipoPagado") < F(v, "Total"))
        return r.salidaSinPago == QLatin1String("N");
    if (PermiteSalirSinPagar() || r.tipoOpera == QLatin1String("O"))
        return false;
    return true;
}

bool RegistraMovimientoVenta(TRegistro& r)
{
    r.idMovimiento = 0;
    const std::vector<TParcial> partes = PartesPorEncabezado(r);
    data::DataSet& g = *DMVenta->DataGridVenta;
    TMovimiento m{r};
    m.linea = &g;
    // stock and costs as the stock step left them, read once
    TCatalogo catalogo;
    if (!catalogo.Carga(CodigosVenta(), true, r.mensaje))
        return false;
    m.catalogo = &catalogo;
    size_t encabezado = 0;
    {
        Recorrido rec(g);
        for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
            if (!LineaConPrecio(g))
                continue;
            const int vinculada = VentaVinculada(g);
            if (r.idMovimiento == 0 || (vinculada != m.vinculada && vinculada > 0)) {
                m.parcial = encabezado < partes.size() ? &partes[encabezado] : nullptr;
                ++encabezado;
                if (!RegistraMovimientoMaestro(m))
                    break;
                m.vinculada = vinculada;
            }
            QString codigo, a1, a2;
            if (!g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean())
                DMComun->SeparaLlaveArticulo(S(g, "Codigo"), codigo, a1, a2);
            m.idComponente = 0;
            m.codigoBase = codigo;
            m.esComponente = QStringLiteral("N");
            if (!RegistraMovimientoDetalle(
                    m, codigo, a1, a2, S(g, "CodCate1"), F(g, "Cantidad"), F(g, "Precio"),
                    F(g, "TotalNeto"), F(g, "Descuento1"), F(g, "Descuento2"),
                    F(g, "Bonificacion"), F(g, "ValorDescuentos"), F(g, "PtjeDescuentoMonedero"),
                    F(g, "ImporteDescuentoMonedero"), F(g, "ValorIva"), F(g, "ValorIeps"),
                    S(g, "cod_iva"), S(g, "cod_ieps")))
                break;
            if (gEsFarmacia && DMComun->EsPerfil027() &&
                S(g, "CodCate4").trimmed() == QLatin1String("AC") && !RegistraControlReceta(m))
                break;
            const QString tipoArticulo = S(g, "Tipo_articulo").trimmed();
            if (gUsaMonedero && (tipoArticulo == "A" || tipoArticulo == "C" ||
                                 tipoArticulo == "J" || tipoArticulo == "G")) {
                const double importe = tipoArticulo == "J" || tipoArticulo == "G"
                                           ? F(g, "Cantidad") * F(g, "Precio")
                                           : F(g, "TotalNeto");
                if (!RegistraMovimientoMonedero(r.idMovimiento, S(g, "IdMonedero"),
                                                tipoArticulo.at(0), S(g, "AutorizacionMonedero"),
                                                S(g, "IdStanMonedero"), QString(),
                                                F(g, "CargaInicialMonedero"), importe,
                                                F(g, "SaldoMonedero"), r.fechaHoraRenglon,
                                                r.mensaje)) {
                    if (r.mensaje.isEmpty())
                        r.mensaje = QStringLiteral("No se pudo completar esta operación.");
                    break;
                }
            }
            const int idKit = I(g, "Id_componente");
            if (TieneComponentes(S(g, "Tiene_componentes")) && idKit > 0) {
                m.esComponente = QStringLiteral("S");
                if (!RecorreComponentes(idKit, [&](const data::DataSet& c) {
                        return RegistraMovimientoDetalle(
                            m, S(c, "CodArticulo"), S(c, "CodAtributo1"), S(c, "CodAtributo2"),
                            S(c, "CodDepto"), F(c, "Cantidad"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            QString(), QString());
                    }))
                    break;
            }
            const QString gratis = S(g, "cod_artic_gratis").trimmed();
            if (!gratis.isEmpty()) {
                QString gc, g1, g2;
                DMComun->SeparaLlaveArticulo(gratis, gc, g1, g2);
                if (const TArticulo* a = catalogo.Articulo(gc)) {
                    m.esComponente = QStringLiteral("N");
                    if (!RegistraMovimientoDetalle(m, gc, g1, g2, a->cate1,
                                                   I(g, "num_artic_gratis"), gTolerancia, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, a->iva, a->ieps))
                        break;
                }
            }
        }
    }
    if (r.mensaje.isEmpty() && !InsertaDetalles(m))
        return false;
    if (r.mensaje.isEmpty() && gUsaMonedero && gImporteMonedero != 0) {
        const bool entrada = r.Entrada();
        if (!RegistraMovimientoMonedero(r.idMovimiento, gTarjetaMonedero,
                                        QLatin1Char(entrada ? 'L' : 'P'), gAutorizacionMonedero,
                                        QString::number(gStanMonedero), QString(), 0,
                                        entrada ? -gImporteMonedero : gImporteMonedero,
                                        gSaldoMonedero, r.fechaHoraRenglon, r.mensaje) &&
            r.mensaje.isEmpty())
            r.mensaje = QStringLiteral("No se pudo completar esta operación.");
    }
    return r.mensaje.isEmpty();
}

// --- stock --------------------------------------------------------------------

namespace {

// Applies one quantity of one article; the articles changed are marked
// together at the end of the walk.
struct TExistencias {
    TRegistro& r;
    TCatalogo catalogo;
    QStringList marcados;

    bool Aplica(const QString& codigo, const QString& a1, const QString& a2, double cantidad)
    {
        if (r.tipoMovim == QLatin1String("N"))
            return true;
        const TArticulo* articulo = catalogo.Articulo(codigo);
        if (!articulo) {
            r.mensaje = "Articulo " + codigo + " no existe para actualizar";
            return false;
        }
        const bool inventariable = articulo->inventariable != QLatin1String("N");
        const bool entrada = r.Entrada();
        // the posting's own date-time: every row of one operation shares it
        const QString fechas = " fecha_hora_actualizacion=" + Fecha(r.fechaHora) +
                               (entrada ? ", fecha_ultima_entrada=" : ", fecha_ultima_venta=") +
                               Fecha(r.fechaHora);
        const QString signo = entrada ? QStringLiteral("+") : QStringLiteral("-");
        double factor = 1;
        if ((!a1.isEmpty() || !a2.isEmpty()) && gUsaAtributos && inventariable) {
            if (const TExistencia* e = catalogo.Existencia(codigo, a1, a2)) {
                if (e->piezas > 0)
                    factor = e->piezas;
                if (!Ejecuta(Prefijo() + " update articulos_existencias set " + fechas +
                                 ", existencia=existencia" + signo + Num(cantidad) +
                                 " where cod_articulo=" + data::Quote(codigo) +
                                 " and cod_atributo1=" + data::Quote(a1) +
                                 " and cod_atributo2=" + data::Quote(a2) +
                                 " and sucursal=" + Txt(gSucursal),
                             r.mensaje))
                    return false;
            }
        }
        QString sql = Prefijo() + " update articulos_existencias set " + fechas;
        if (inventariable)
            sql += ", existencia=existencia" + signo + Num(RedondeaDecimales(3, cantidad * factor));
        sql += " where sucursal=" + Txt(gSucursal) + " and cod_articulo=" + data::Quote(codigo) +
               " and cod_atributo1=" + data::Quote(QString()) +
               " and cod_atributo2=" + data::Quote(QString());
        if (!Ejecuta(sql, r.mensaje))
            return false;
        if (!marcados.contains(codigo))
            marcados << codigo;
        return true;
    }

    bool MarcaModificados()
    {
        if (marcados.isEmpty())
            return true;
        if (!Ejecuta(Prefijo() + " update articulos_maestro set  modificado='S' where cod_articulo in (" +
                         data::QuoteList(marcados) + ")",
                     r.mensaje))
            return false;
        for (const QString& codigo : marcados)
            DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
        return true;
    }
};

} // namespace

bool ActualizaExistenciasVenta(TRegistro& r)
{
    r.notasRegalo = false;
    TExistencias e{r};
    if (!e.catalogo.Carga(CodigosVenta(), true, r.mensaje))
        return false;
    data::DataSet& g = *DMVenta->DataGridVenta;
    Recorrido rec(g);
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        if (!LineaConPrecio(g) || g.FieldByName(QStringLiteral("EsDepartamento")).AsBoolean())
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(S(g, "Codigo"), codigo, a1, a2);
        if (S(g, "Tipo_articulo").trimmed() == QLatin1String("I"))
            r.notasRegalo = true;
        const double cantidad =
            RedondeaDecimales(3, F(g, "Cantidad") + I(g, "cuantos_x_uno"));
        if (!e.Aplica(codigo, a1, a2, cantidad))
            break;
        const int idKit = I(g, "Id_componente");
        if (TieneComponentes(S(g, "Tiene_componentes")) && idKit > 0 &&
            !RecorreComponentes(idKit, [&](const data::DataSet& c) {
                return e.Aplica(S(c, "CodArticulo"), S(c, "CodAtributo1"), S(c, "CodAtributo2"),
                                F(c, "Cantidad"));
            }))
            break;
        const QString promocion = S(g, "que_promocion").trimmed();
        const int otorgadas = I(g, "PromocionesOtorgadas");
        if (!promocion.isEmpty() && otorgadas != 0 &&
            !Ejecuta("update promociones_otorgadas SET promociones_otorgadas=promociones_otorgadas" +
                         QString(r.Entrada() ? "-" : "+") + QString::number(otorgadas) +
                         " where sucursal=" + Txt(gSucursal) +
                         " and cod_promocion=" + data::Quote(promocion) +
                         " and cod_articulo=" + data::Quote(codigo) +
                         " and cod_atributo1 =" + data::Quote(a1) +
                         " and cod_atributo2 =" + data::Quote(a2),
                     r.mensaje))
            break;
        const QString gratis = S(g, "cod_artic_gratis").trimmed();
        if (!gratis.isEmpty()) {
            QString gc, g1, g2;
            DMComun->SeparaLlaveArticulo(gratis, gc, g1, g2);
            if (!e.Aplica(gc, g1, g2, I(g, "num_artic_gratis")))
                break;
        }
    }
    return r.mensaje.isEmpty() && e.MarcaModificados();
}

// --- store gift cards sold -------------------------------------------------------

bool GeneraTarjetasRegaloVenta(TRegistro& r)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    const data::DataSet& series = *DMComun->DataGridSeriesAsignadas;
    Recorrido rec(g);
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        if (S(g, "Tipo_articulo").trimmed() != QLatin1String("I") || F(g, "Precio") <= 0)
            continue;
        const int renglon = g.RecNo();
        const int idRenglon = I(g, "IdRenglonVenta");
        bool conSeries = false;
        if (series.Active()) {
            data::DataSet& s = const_cast<data::DataSet&>(series);
            for (s.First(); !s.Eof() && !conSeries; s.Next())
                conSeries = s.FieldByName(QStringLiteral("IdSerie")).AsInteger() == idRenglon;
        }
        if (conSeries)
            continue;
        // whole cards only; the small term keeps a stored 3 that reads 2.999… at 3
        const int unidades = int(std::trunc(std::fabs(F(g, "Cantidad")) + 1e-6));
        for (int u = 0; u < unidades; ++u) {
            int id = 0;
            if (!GeneraTarjetaRegalo(Conexion(), gSucursal, r.idMovimiento, r.fechaHora, id,
                                     r.mensaje) ||
                id <= 0) {
                if (r.mensaje.isEmpty())
                    r.mensaje = QStringLiteral("No se pudo completar esta operación.");
                break;
            }
            TTarjetaRegaloVendida t;
            t.Renglon = renglon;
            t.Articulo = S(g, "Codigo").trimmed();
            t.Sucursal = gSucursal.trimmed();
            t.IdTarjeta = id;
            t.Importe = F(g, "Precio");
            gTarjetasRegaloVenta << t;
        }
    }
    return r.mensaje.isEmpty();
}

// --- global documents and invoiced tickets ---------------------------------------

bool RegistraDocumentoGlobal(TRegistro& r)
{
    r.idMovimiento = 0;
    if (r.numeroFactura <= 0)
        return true;
    int id = 0;
    QString error;
    if (!DMComun->SiguienteIdMovimiento(id, error) || id <= 0) {
        r.mensaje = QStringLiteral("No se puede recuperar id movimiento");
        return false;
    }
    r.idMovimiento = id;
    const data::DataSet& v = *DMVenta->DataVenta;
    const double s = gGenerandoNotaCreditoGlobal ? -1 : 1;
    QString sql =
        Prefijo() +
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, num_documento, "
        "fecha_hora_movim, caja_movim, cod_movimiento, serie_factura, num_factura, "
        "num_factura_fin, fecha_hora_factura, num_cliente, sucursal_cliente, cod_vendedor, "
        "cod_provedor, sucursal_origen, sucursal_destino, num_pedido, tipo_cambio, moneda, "
        "descuento_fin_venta, bonifica_fin_venta, total_movimiento, total_iva, total_ieps, "
        "fecha_hora_corte, cajero_corte, folio_corte, concepto_factura, "
        "observaciones_factura) values (" +
        Ent(id) + "," + Txt(gSucursal) + "," + data::Quote(r.tipoOpera) + ",'0'," +
        Fecha(r.fechaHora) + "," + Ent(gCaja) + "," + Txt(r.codigo) + "," + Txt(gCfdSerie) +
        "," + Ent(r.numeroFactura) + "," + Ent(r.numeroFactura) + "," +
        Fecha(gFechaHoraFacturaGlobalRecuperada) + "," + Ent(I(v, "NumeroCliente")) + "," +
        data::Quote(S(v, "SucursalCliente")) + ",'','','','',''," + Num(gTipoCambio) + "," +
        data::Quote(gMonedaFactura) + "," + Num(F(v, "DescuentoFinVenta")) + "," +
        Num(s * F(v, "BonificaFinVenta")) + "," + Num(s * F(v, "Total")) + "," +
        Num(s * F(v, "Iva")) + "," + Num(s * F(v, "Ieps")) + "," + Fecha(QDateTime()) +
        ",'','0'," + data::Quote(Limpio(S(v, "ConceptoFactura"))) + "," +
        data::Quote(Limpio(S(v, "ObservacionesFactura"))) + ")";
    if (!Ejecuta(sql, r.mensaje))
        return false;
    DMComun->RegistraMovimientoModificado(id, QStringLiteral("A"));
    data::DataSet& p = *DMVenta->DataImpresionFacturas;
    if (!p.Active())
        return true;
    Recorrido rec(p);
    int renglon = 0;
    for (; !p.Eof(); p.Next()) {
        ++renglon;
        sql = Prefijo() +
              "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
              "id_movim_cancela, motivo_cancela, codigo_articulo, cod_atributo1, cod_atributo2, "
              "cod_depto, id_componente, cod_articulo_base, es_un_componente, cantidad, precio, "
              "total_neto, ptje_descuento, bonificacion, valor_descuentos, valor_iva, "
              "valor_ieps, codigo_iva, codigo_ieps, observaciones, numero_recibo, "
              "cod_vendedor1, cod_vendedor2, existencia_articulo, existencia_atributo, "
              "costo_promedio, costo_ultima_entrada, cuantos_gratis, cantidad_sin_cargo, "
              "puntos, ptje_descuento2, ptje_descuento_monedero, "
              "importe_descuento_monedero) values (" +
              Ent(id) + "," + Txt(gSucursal) + "," + Ent(renglon) + ",'0','','','',''," +
              data::Quote(S(p, "Codigo")) + "," + Ent(renglon) + ",'','N','-1'," +
              Num(F(p, "Precio")) + "," + Num(F(p, "Total")) + "," + Num(F(p, "Descuento1")) +
              "," + Num(F(p, "Bonificacion")) + "," + Num(F(p, "ValorDescuentos")) + "," +
              Num(F(p, "ValorIva")) + "," + Num(F(p, "ValorIeps")) + "," +
              data::Quote(S(p, "cod_iva")) + "," + data::Quote(S(p, "cod_ieps")) + "," +
              data::Quote(Limpio(S(p, "Observaciones"))) + "," + Ent(I(p, "Numero_recibo")) +
              "," + Txt(S(p, "Num_vendedor1")) + "," + Txt(S(p, "Num_vendedor2")) +
              ",'0','0','0','0','0','0','0'," + Num(F(p, "Descuento2")) + ",'0','0')";
        if (!Ejecuta(sql, r.mensaje))
            return false;
    }
    return true;
}

bool MarcaFacturaTickets(TRegistro& r)
{
    if (r.numeroFactura <= 0)
        return true;
    const data::DataSet& v = *DMVenta->DataVenta;
    data::DataSet& g = *DMVenta->DataGridVenta;
    Recorrido rec(g);
    int ultimo = 0;
    for (; r.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        const int id = I(g, "Id_movim_recuperado");
        if (id <= 0 || id == ultimo)
            continue;
        ultimo = id;
        if (!DMComun->ActualizaFacturaMovimiento(
                gSucursal, id, r.numeroFactura, r.ultimaFactura, I(v, "NumeroCliente"),
                S(v, "SucursalCliente"), r.serieFactura, S(v, "ConceptoFactura"),
                S(v, "ObservacionesFactura"), r.fechaHora, r.mensaje) &&
            r.mensaje.isEmpty())
            r.mensaje = QStringLiteral("No se pudo completar esta operación.");
    }
    return r.mensaje.isEmpty();
}

} // namespace corte
