#include "reports/CvnPolizaContable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"

namespace poliza {

using data::Quote;

namespace {

constexpr double kLimiteRedondeo = 5.0;

double RM(double v)
{
    return RedondeaMultiplo(v, 0.01);
}

} // namespace

QString NombreTipoPoliza(QChar tipo)
{
    if (tipo == 'O')
        return QStringLiteral("Compras");
    if (tipo == 'N')
        return QStringLiteral("Intercambio");
    return QStringLiteral("Ingresos");
}

double Moneda(double valor)
{
    return redondeo::Redondea(valor, redondeo::kCuatroDecimales);
}

TPolizaContable::TPolizaContable(data::Connection* conexion, data::DataSet& parciales_)
    : parciales(parciales_)
    , conexion_(conexion)
{
    cuentas.SetName("tdsCuentas");
    for (const char* lado : {"c", "a"}) {
        cuentas.AddField(QString("cuenta_") + lado, data::FieldType::String, 20);
        cuentas.AddField(QString("nombre_") + lado, data::FieldType::String, 40);
        cuentas.AddField(QString("importe_") + lado, data::FieldType::Currency);
    }
    cuentas.CreateDataSet();
}

// --- helpers -------------------------------------------------------------

bool TPolizaContable::Abre(data::Query& q, const QString& sql)
{
    q.SetConnection(conexion_);
    QString error;
    if (DMComun)
        return DMComun->AbreConsulta(false, true, q, sql, error) && q.Active();
    q.SetSQL(sql);
    return q.Open();
}

QString TPolizaContable::Prefijo() const
{
    return data::dialect::DatePrefix(conexion_ ? conexion_->DatabaseKind() : data::Kind::MySql);
}

QString TPolizaContable::Periodo(const QString& columna) const
{
    return " AND " + columna + " >= " + Quote(opciones.inicio) + " AND " + columna +
           " <= " + Quote(opciones.fin);
}

QString TPolizaContable::Sucursal(const QString& alias) const
{
    return " AND  " + alias + ".sucursal = " + Quote(opciones.sucursal);
}

QString TPolizaContable::Cc() const
{
    return Sucursal("cc");
}

void TPolizaContable::Paso(const QString& texto)
{
    if (alPaso)
        alPaso(texto);
}

bool TPolizaContable::ExisteCuenta(const QString& cuenta, const QString& sucursal,
                                   const QString& tipo, QString& descripcion, QString& lado)
{
    if (!DMCorvanta)
        return false;
    return DMCorvanta->ExisteCuentaContable(cuenta, sucursal, tipo, descripcion, lado);
}

QString TPolizaContable::NombreCuenta(const QString& cuenta)
{
    QString nombre = cuenta;
    if (DMReporte)
        DMReporte->ObtieneNombreCuenta(cuenta, opciones.sucursal, nombre);
    return nombre;
}

// --- datasets -----------------------------------------------------------

void TPolizaContable::LimpiaDatos()
{
    cuentasTemp.clear();
    cuentas.EmptyDataSet();
    parciales.SetFiltered(false);
    parciales.EmptyDataSet();
    totalCargos = totalAbonos = 0;
    tarjetasAcreditadas_ = false;
    faltanteSobranteLeida_ = false;
}

void TPolizaContable::LocalizaCuentasEspeciales()
{
    TCuentasEspeciales& e = especiales;
    e = {};
    if (!DMReporte)
        return;
    auto busca = [&](const char* prefijo, const char* lado, QString& cuenta) {
        DMReporte->BuscaCuentaPorNombre(QString::fromUtf8(prefijo), opciones.sucursal,
                                        QString::fromUtf8(lado), cuenta);
    };
    busca("ABONOS CLIENTES", "", e.abonosClientes);
    busca("ANTICIPO APARTADOS", "", e.anticipoApartados);
    busca("ANTICIPO ORDENES", "", e.anticipoOrdenes);
    busca("COSTO", "", e.costo);
    busca("INVENTARIO", "", e.inventario);
    busca("SOBRANTE", "", e.sobrante);
    busca("FALTANTE", "", e.faltante);
    busca("FALTANTE/SOBRANTE", "", e.faltanteSobrante);
    busca("DIFERENCIA REDONDEO", "", e.redondeo);
    busca("IVA PENDIENTE PAGAR", "", e.ivaPendiente);
    busca("DESCUENTOS GRAVADOS", "C", e.descGravadosC);
    busca("DESCUENTOS GRAVADOS", "A", e.descGravadosA);
    busca("DESCUENTOS EXENTOS", "C", e.descExentosC);
    busca("DESCUENTOS EXENTOS", "A", e.descExentosA);
    busca("MERMAS", "C", e.mermas);
    busca("ACREEDORES OLVENTO", "A", e.olventoA);
    busca("ACREEDORES OLVENTO", "C", e.olventoC);

    if (e.abonosClientes.isEmpty())
        return;
    data::Query q;
    if (Abre(q, "SELECT * FROM cuentas_contables WHERE cuenta_poliza= " +
                    Quote(e.abonosClientes) + " AND sucursal= " + Quote(opciones.sucursal)) &&
        !q.IsEmpty()) {
        const QString destino = q.FieldByName("cuenta_transfiere1").AsString();
        if (!destino.trimmed().isEmpty() && q.FieldByName("ptje_transfiere1").AsFloat() == 100) {
            e.abonosClientes = destino;
            e.abonosTransferidos = true;
        }
    }
}

void TPolizaContable::AcumulaCuenta(const QString& cuenta, const QString& nombre, double importe,
                                    const QString& tipo)
{
    if (cuenta.isEmpty())
        return;
    auto it = cuentasTemp.find(cuenta);
    if (it != cuentasTemp.end())
        it->second.importe = Moneda(it->second.importe + importe);
    else
        cuentasTemp.emplace(cuenta, TCuentaTemp{nombre, tipo, Moneda(importe)});
}

void TPolizaContable::AcumulaParcial(const QString& cuenta, const QString& subCuenta,
                                     double importe, const QString& nombre, const QString& tipo,
                                     const QString& documento, const QString& rfc)
{
    if (cuenta.isEmpty())
        return;
    parciales.SetFiltered(false);
    bool hay = false;
    if (!parciales.IsEmpty()) {
        const bool porDocumento = opciones.doctosCredito && !documento.isEmpty();
        for (parciales.First(); !parciales.Eof(); parciales.Next()) {
            if (parciales.FieldByName("CuentaBase").AsString() == cuenta &&
                parciales.FieldByName("SubCuenta").AsString() == subCuenta &&
                parciales.FieldByName("Nombre").AsString() == nombre &&
                (!porDocumento || parciales.FieldByName("NumDocumento").AsString() == documento)) {
                hay = true;
                break;
            }
        }
    }
    if (hay) {
        parciales.Edit();
        for (const char* f : {"ImporteParcial", "ImporteParcialPrevio"})
            parciales.FieldByName(f).SetAsFloat(
                Moneda(parciales.FieldByName(f).AsFloat() + importe));
        parciales.Post();
        return;
    }
    parciales.Append();
    parciales.FieldByName("CuentaBase").SetAsString(cuenta);
    parciales.FieldByName("SubCuenta").SetAsString(subCuenta);
    parciales.FieldByName("SubCuentaPrevia").SetAsString(subCuenta);
    parciales.FieldByName("Nombre").SetAsString(nombre);
    parciales.FieldByName("ImporteParcial").SetAsFloat(Moneda(importe));
    parciales.FieldByName("ImporteParcialPrevio").SetAsFloat(Moneda(importe));
    parciales.FieldByName("TipoCuenta").SetAsString(tipo);
    parciales.FieldByName("NumDocumento").SetAsString(documento);
    parciales.FieldByName("Rfc").SetAsString(rfc);
    parciales.Post();
}

bool TPolizaContable::ColocaCuenta(bool forza, const QString& cuenta, double importe,
                                   const QString& nombre, const QString& tipo)
{
    if (cuenta.isEmpty() && !forza)
        return true;
    if (tipo != "C" && tipo != "A") {
        // a line with no side cannot be placed: the user must see it
        errores << "No se pudo colocar la cuenta " + cuenta + " " + nombre + " por " +
                       QString::number(importe, 'f', 2) + ": tipo de cuenta '" + tipo +
                       "' no valido";
        return false;
    }
    const QString s = tipo == "C" ? "_c" : "_a";
    bool hallado = false;
    for (cuentas.First(); !cuentas.Eof(); cuentas.Next())
        if (cuentas.FieldByName("cuenta" + s).AsString().isEmpty()) {
            hallado = true;
            break;
        }
    const bool ok = hallado ? cuentas.Edit() : cuentas.Append();
    if (ok) {
        cuentas.FieldByName("cuenta" + s).SetAsString(cuenta);
        cuentas.FieldByName("importe" + s).SetAsCurrency(Moneda(importe));
        cuentas.FieldByName("nombre" + s).SetAsString(nombre);
    }
    if (!ok || !cuentas.Post()) {
        cuentas.Cancel();
        errores << "No se pudo colocar la cuenta " + cuenta + " " + nombre + ": " +
                       cuentas.LastError();
        return false;
    }
    return true;
}

void TPolizaContable::SumaACuenta(const QString& cuenta, const QString& nombre,
                                  const QString& tipo, double importe)
{
    const bool previa = generada;
    generada = false;
    bool hallado = false;
    for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
        for (const QString& s : {QStringLiteral("_a"), QStringLiteral("_c")}) {
            if (!(tipo == "?" || (s == "_a" && tipo == "A") || (s == "_c" && tipo == "C")))
                continue;
            if (cuentas.FieldByName("cuenta" + s).AsString() != cuenta)
                continue;
            cuentas.Edit();
            cuentas.FieldByName("importe" + s)
                .SetAsCurrency(Moneda(cuentas.FieldByName("importe" + s).AsCurrency() + importe));
            cuentas.Post();
            hallado = true;
        }
    }
    if (!hallado && (tipo == "C" || tipo == "A"))
        ColocaCuenta(false, cuenta, importe, nombre, tipo);
    generada = previa;
}

void TPolizaContable::TransfiereCuenta(const QString& clase, const QString& tipo,
                                       const QString& cuenta, double& importe)
{
    QString sql = "SELECT ptje_transfiere1, cuenta_transfiere1, ptje_transfiere2, "
                  "cuenta_transfiere2, tipo_transferencia FROM cuentas_contables WHERE "
                  "cuenta_poliza = " + Quote(cuenta) + " AND sucursal = " +
                  Quote(opciones.sucursal);
    if (!clase.isEmpty())
        sql += " AND tipo_transferencia=" + Quote(clase);
    data::Query q;
    if (!Abre(q, sql) || q.IsEmpty())
        return;
    const double p1 = q.FieldByName("ptje_transfiere1").AsFloat() / 100.0;
    const double p2 = q.FieldByName("ptje_transfiere2").AsFloat() / 100.0;
    const QString c1 = q.FieldByName("cuenta_transfiere1").AsString();
    const QString c2 = q.FieldByName("cuenta_transfiere2").AsString();
    const bool directa = q.FieldByName("tipo_transferencia").AsString() == "D";
    q.Close();
    const double a = importe;
    double t1, t2;
    if (directa) {
        t1 = RM(a * p1);
        t2 = RM(t1 * p2);
    } else {
        t1 = a - RM(a / (1 + p1));
        const double b = a - t1;
        t2 = b - RM(b / (1 + p2));
    }
    if (!(p1 > 0) && !(p2 > 0))
        return;
    const QString d1 = p1 > 0 ? c1 : QString();
    const QString d2 = p2 > 0 ? c2 : QString();
    const QString n1 = d1.isEmpty() ? QString() : NombreCuenta(d1);
    const QString n2 = d2.isEmpty() ? QString() : NombreCuenta(d2);
    if (!clase.isEmpty()) {
        importe = Moneda(importe - t1 - t2);
        AcumulaCuenta(d1, n1, t1, tipo);
        AcumulaCuenta(d2, n2, t2, tipo);
    } else {
        AcumulaCuenta(d1, n1, 0, tipo);
        AcumulaCuenta(d2, n2, 0, tipo);
    }
}

void TPolizaContable::AplicaTransferencias()
{
    for (const char* clase : {"D", "I"}) {
        // std::map keeps its iterators: accounts inserted behind the current
        // one are visited in the same pass, so chains continue
        for (auto it = cuentasTemp.begin(); it != cuentasTemp.end(); ++it) {
            double importe = it->second.importe;
            TransfiereCuenta(clase, it->second.tipo, it->first, importe);
            it->second.importe = importe;
        }
    }
    for (const auto& [cuenta, c] : cuentasTemp)
        ColocaCuenta(false, cuenta, c.importe, c.nombre, c.tipo);
}

void TPolizaContable::AgregaSaldo(const QString& cuenta, const QString& nombre,
                                  const QString& tipo, double importe)
{
    double cero = 0;
    TransfiereCuenta({}, tipo, cuenta, cero);
    AcumulaCuenta(cuenta, nombre, importe, tipo);
}

// --- generation -----------------------------------------------------------

bool TPolizaContable::GeneraPoliza()
{
    LocalizaCuentasEspeciales();
    errores.clear();
    estado = QString::fromUtf8("Generando póliza");
    generada = false;
    LimpiaDatos();
    const QChar t = opciones.tipo;
    if (t == 'I')
        CreaTablaAnticipos();
    if (opciones.doctosCredito && t == 'I') {
        GeneraAbonos("Contado");
        GeneraAbonos("Credito");
    } else {
        GeneraAbonos({});
    }
    GeneraCargos();
    if (t == 'I') {
        GeneraDescuentos();
        GeneraAbonosClientes();
        GeneraAnticiposApartados();
        GeneraAnticiposOrdenes();
        GeneraCostoInventario();
        GeneraFaltantesSobrantes();
        GeneraMermas();
        GeneraRedencionesMonedero();
    }
    AplicaTransferencias();
    generada = true;
    CuadraPoliza(true);
    DetectaErrores();
    if (errores.isEmpty())
        estado = QString::fromUtf8("Póliza generada.");
    return errores.isEmpty();
}

void TPolizaContable::GeneraAbonos(const QString& clasePago)
{
    Paso("Generando abonos");
    const QChar t = opciones.tipo;
    const QString P = Prefijo();
    const QString x = opciones.costosIncluyenImpuesto ? " 0 " : " (valor_iva + valor_ieps) ";
    auto sentenciaIngresos = [&](const QString& clase, const QString& articulos) {
        QString s = P + " SELECT SUM(md.total_neto) total_neto , cc.cuenta_poliza, cc.descripcion,"
                        "SUM(importe_descuento_monedero) importe_descuento_monedero";
        s += " FROM movimientos_maestro mm, movimientos_detalle md, categorias_maestro cm, "
             "cuentas_contables cc";
        if (!clase.isEmpty())
            s += ", cortes_detalle cd, pagos pa";
        if (!articulos.isEmpty())
            s += ", articulos_maestro am";
        s += " WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = md.sucursal"
             " AND cm.cod_definicion = " + Quote("1") + " AND md.cod_depto = cm.cod_categoria";
        if (clase.isEmpty()) {
            s += " AND cm.cuenta_ingresos = cc.cuenta_poliza";
        } else {
            s += " AND mm.id_movimiento = cd.id_movimiento AND mm.sucursal = cd.sucursal"
                 " AND cd.sigla_pago=pa.cod_pago AND cd.id_pago=1";
            const QString saldos = "pa.afecta_saldos IN (" + Quote("1") + "," + Quote("2") + ") ";
            if (clase == "Contado")
                s += " AND NOT " + saldos + " AND cm.cuenta_ingresos <>" + Quote("") +
                     " AND cm.cuenta_ingresos = cc.cuenta_poliza";
            else
                s += " AND " + saldos + " AND cm.cuenta_poliza_ventas <> " + Quote("") +
                     " AND cm.cuenta_poliza_ventas = cc.cuenta_poliza";
        }
        s += articulos;
        s += Periodo("mm.fecha_hora_corte") + " AND mm.tipo_opera <> " + Quote("M") +
             " AND cc.tipo_cuenta = " + Quote("A") + Sucursal("mm") + Cc();
        if (clase.isEmpty())
            s += " AND cm.cuenta_ingresos <> " + Quote("");
        return s + " GROUP BY cc.cuenta_poliza, cc.descripcion";
    };
    auto sentenciaCompras = [&](bool porDocumento) {
        return P + " SELECT round(SUM(-md.total_neto - " + x +
               "),2) total_neto, cc.cuenta_poliza, cc.descripcion" +
               (porDocumento ? ", mm.num_documento"
                             : ",SUM(importe_descuento_monedero) importe_descuento_monedero") +
               " FROM movimientos_maestro mm, movimientos_detalle md, provedores_maestro pm, "
               "cuentas_contables cc WHERE mm.id_movimiento = md.id_movimiento"
               " AND mm.sucursal = md.sucursal AND mm.cod_provedor = pm.cod_provedor" +
               Periodo("mm.fecha_hora_movim") + " AND mm.tipo_opera = " + Quote("M") +
               " AND pm.cuenta_poliza = cc.cuenta_poliza AND cc.tipo_cuenta = " + Quote("A") +
               " AND " + CondicionTipoPoliza("cc.tipo_poliza", 'O') + Sucursal("mm") + Cc() +
               " AND mm.cod_provedor <> " + Quote("") + " AND pm.cuenta_poliza <> " + Quote("") +
               " GROUP BY cc.cuenta_poliza, cc.descripcion" +
               (porDocumento ? ",mm.num_documento" : "");
    };

    QString sql;
    const QString articulos002 = opciones.perfil002
        ? " AND md.codigo_articulo=am.cod_articulo AND am.tipo_articulo<> " + Quote("C")
        : QString();
    if (t == 'I')
        sql = sentenciaIngresos(clasePago, articulos002);
    else if (t == 'O')
        sql = sentenciaCompras(false);
    else
        sql = P + " SELECT SUM(pm.total_pedido + 0) total_neto, cc.cuenta_poliza, cc.descripcion,"
                  "pm.sucursal_origen,pm.sucursal_destino,0 importe_descuento_monedero"
                  " FROM pedidos_maestro pm, sucursales su, cuentas_contables cc"
                  " WHERE pm.sucursal_origen = su.id_sucursal AND pm.sucursal_origen<>" +
              Quote("") + " AND pm.sucursal_destino<>" + Quote("") + Sucursal("pm") +
              " and (pm.sucursal_origen=" + Quote(opciones.sucursal) +
              " or pm.sucursal_destino=" + Quote(opciones.sucursal) + ")" +
              Periodo("pm.fecha_hora_pedido") + " AND pm.estatus= " + Quote("C") +
              " AND su.cuenta_poliza = cc.cuenta_poliza AND cc.sucursal=su.id_sucursal AND " +
              CondicionTipoPoliza("cc.tipo_poliza", 'N') + " AND su.cuenta_poliza <> " +
              Quote("") +
              " GROUP BY cc.cuenta_poliza, cc.descripcion, pm.sucursal_origen,pm.sucursal_destino";

    data::Query q;
    if (!Abre(q, sql) || q.IsEmpty()) {
        if (clasePago.isEmpty())
            errores << "No existen movimientos de ABONO para la fecha seleccionada.";
        return;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        double importe = Moneda(q.FieldByName("total_neto").AsCurrency());
        const double monedero = RM(q.FieldByName("importe_descuento_monedero").AsFloat());
        if (t == 'N') {
            QString nombre, lado;
            const QString origen = q.FieldByName("sucursal_origen").AsString();
            const QString destino = q.FieldByName("sucursal_destino").AsString();
            auto cuentaDe = [&](const QString& suc, QString& cuenta) {
                if (!DMComun || !DMComun->LocalizaSucursal(suc))
                    return false;
                cuenta = DMComun->DataSucursales->FieldByName("cuenta_poliza").AsString();
                return ExisteCuenta(cuenta, suc, "N", nombre, lado);
            };
            QString cuenta;
            if (!cuentaDe(origen, cuenta)) {
                errores << "No existe cuenta de intercambio para la sucursal origen " + origen;
                continue;
            }
            AgregaSaldo(cuenta, nombre, "A", importe);
            if (!cuentaDe(destino, cuenta)) {
                errores << "No existe cuenta de intercambio para la sucursal destino " + destino;
                continue;
            }
            AgregaSaldo(cuenta + ".", nombre, "C", importe);
            continue;
        }
        if (opciones.perfil002 && monedero != 0 && !especiales.olventoA.isEmpty()) {
            importe = Moneda(importe - monedero);
            AcumulaCuenta(especiales.olventoA, "ACREEDORES OLVENTO", monedero, "A");
        }
        AgregaSaldo(q.FieldByName("cuenta_poliza").AsString(),
                    q.FieldByName("descripcion").AsString(), "A", importe);
    }
    q.Close();

    if (opciones.parciales && t == 'O' && Abre(q, sentenciaCompras(true)))
        for (q.First(); !q.Eof(); q.Next())
            AcumulaParcial(q.FieldByName("cuenta_poliza").AsString(), {},
                           q.FieldByName("total_neto").AsCurrency(),
                           q.FieldByName("descripcion").AsString(), "A",
                           q.FieldByName("num_documento").AsString(), {});

    // wallet-card sales: once per entry, whatever the split by payment kind
    if (t == 'I' && opciones.perfil002 && !tarjetasAcreditadas_) {
        tarjetasAcreditadas_ = true;
        if (Abre(q, sentenciaIngresos({}, " AND md.codigo_articulo=am.cod_articulo AND "
                                          "am.tipo_articulo=" + Quote("C"))))
            for (q.First(); !q.Eof(); q.Next()) {
                if (especiales.olventoA.isEmpty()) {
                    errores << "No existe la cuenta de ACREEDORES OLVENTO para la sucursal " +
                                   opciones.sucursal;
                    break;
                }
                AcumulaCuenta(especiales.olventoA, "ACREEDORES OLVENTO",
                              q.FieldByName("total_neto").AsCurrency(), "A");
            }
    }
}

void TPolizaContable::GeneraCargos()
{
    tipoCambio_ = 0;
    textoCambio_.clear();
    Paso("Generando cargos");
    const QChar t = opciones.tipo;
    if (t == 'N')
        return;
    const QString P = Prefijo();
    const data::Kind k = conexion_ ? conexion_->DatabaseKind() : data::Kind::MySql;
    QString sql;
    data::Query q;
    if (t == 'I') {
        // this branch's rate, from its latest cut of the period
        if (Abre(q, P + " SELECT " + data::dialect::Top(k, 1) +
                        "tipo_cambio from cortes_detalle cd WHERE tipo_cambio <> 1" +
                        Periodo("fecha_hora_corte") + Sucursal("cd") +
                        " ORDER BY fecha_hora_corte DESC" + data::dialect::Limit(k, 1)) &&
            !q.IsEmpty()) {
            tipoCambio_ = q.FieldByName("tipo_cambio").AsFloat();
            textoCambio_ = " + (imp_entregado_dolares*" + Quote(tipoCambio_) + ")";
        }
        const QString saldos = "p.afecta_saldos IN (" + Quote("1") + "," + Quote("2") + ") ";
        const QString detalle = " FROM cortes_detalle cd, pagos p, cuentas_contables cc"
                                " WHERE cd.sigla_pago = p.cod_pago AND p.cuenta_poliza = "
                                "cc.cuenta_poliza " + Periodo("cd.fecha_hora_corte") +
                                " AND   cc.tipo_cuenta = " + Quote("C") + Sucursal("cd") + Cc();
        sql = P + " SELECT SUM(imp_entregado_pesos" + textoCambio_ +
              ") importe, cc.cuenta_poliza, cc.descripcion"
              " FROM cortes_entregas c, pagos p, cuentas_contables cc"
              " WHERE c.sigla_pago = p.cod_pago AND   p.cuenta_poliza = cc.cuenta_poliza" +
              Periodo("c.fecha_hora_corte") + " AND   cc.tipo_cuenta = " + Quote("C") +
              Sucursal("c") + Cc() + " AND NOT " + saldos +
              " GROUP BY cc.cuenta_poliza, cc.descripcion"
              " UNION ALL SELECT SUM(importe_pago_pesos) total_neto, cc.cuenta_poliza, "
              "cc.descripcion" + detalle + " AND " + saldos +
              " GROUP BY cc.cuenta_poliza, cc.descripcion"
              " UNION ALL SELECT SUM(-importe_pago_pesos) total_neto, cc.cuenta_poliza, "
              "cc.descripcion" + detalle + " AND cd.cod_movimiento= " + Quote("REC") +
              " GROUP BY cc.cuenta_poliza, cc.descripcion";
    } else {
        const QString x = opciones.costosIncluyenImpuesto ? " 0 " : " (valor_iva + valor_ieps) ";
        sql = P + " SELECT round(SUM(-md.total_neto - " + x +
              "),2) importe, cc.cuenta_poliza, cc.descripcion"
              " FROM movimientos_maestro mm, movimientos_detalle md, categorias_maestro cm, "
              "cuentas_contables cc WHERE mm.id_movimiento = md.id_movimiento"
              " AND   mm.sucursal = md.sucursal AND   cm.cod_definicion = " + Quote("1") +
              " AND   md.cod_depto = cm.cod_categoria" + Periodo("mm.fecha_hora_movim") +
              " AND   cm.cuenta_compras = cc.cuenta_poliza AND   mm.tipo_opera = " + Quote("M") +
              " AND " + CondicionTipoPoliza("cc.tipo_poliza", 'O') + Sucursal("mm") + Cc() +
              " AND   mm.cod_provedor <> " + Quote("") + " AND   cm.cuenta_compras <> " +
              Quote("") + " GROUP BY cc.cuenta_poliza, cc.descripcion";
    }
    if (!Abre(q, sql) || q.IsEmpty()) {
        errores << "No existen movimientos de CARGO para la fecha seleccionada.";
        return;
    }
    for (q.First(); !q.Eof(); q.Next())
        AgregaSaldo(q.Fields(1).AsString(), q.Fields(2).AsString(), "C",
                    q.Fields(0).AsCurrency());
    q.Close();

    if (!(opciones.parciales && t == 'I'))
        return;
    const QString saldos = "p.afecta_saldos IN (" + Quote("1") + "," + Quote("2") + ")";
    sql = P + "SELECT importe_pago_pesos,mm.total_iva,mm.total_ieps,cc.cuenta_poliza,"
              "cc.descripcion,cd.numero_cliente,cd.sucursal_cliente, cl.nombre, cl.rfc, "
              "cl.cuenta_contable,mm.num_documento,mm.num_factura,mm.num_factura_fin,p.cod_pago"
              " FROM cortes_detalle cd, pagos p, cuentas_contables cc, movimientos_maestro mm, "
              "clientes cl WHERE cd.sigla_pago = p.cod_pago AND p.cuenta_poliza = "
              "cc.cuenta_poliza AND cd.id_movimiento=mm.id_movimiento and "
              "cd.sucursal=mm.sucursal and cd.numero_cliente=cl.numero_cliente and "
              "cd.sucursal_cliente=cl.sucursal" + Periodo("cd.fecha_hora_corte") +
          " AND cc.tipo_cuenta=" + Quote("C") + Sucursal("cd") + Cc() + Sucursal("mm") +
          (opciones.perfil002
               ? " AND (" + saldos + " or p.cod_pago=" + Quote("VBO") + ")"
               : " AND " + saldos);
    if (!Abre(q, sql))
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString pago = q.FieldByName("cod_pago").AsString();
        const bool vale = opciones.perfil002 && pago == "VBO";
        const QString cliente = q.FieldByName("numero_cliente").AsString();
        QString nombre = q.FieldByName("nombre").AsString();
        if (nombre.isEmpty())
            nombre = (vale ? "VALE ORVALIA " : "CREDITO CLIENTE ") + cliente;
        QString documento;
        if (opciones.doctosCredito) {
            const int f = q.FieldByName("num_factura").AsInteger();
            const int ff = q.FieldByName("num_factura_fin").AsInteger();
            if (f > 0)
                documento = "F." + QString::number(f) + (ff != f ? "-" + QString::number(ff) : "");
            if (documento.isEmpty())
                documento = "T." + q.FieldByName("num_documento").AsString();
        }
        const QString cuenta = q.FieldByName("cuenta_poliza").AsString();
        AcumulaParcial(cuenta, q.FieldByName("cuenta_contable").AsString(),
                       q.FieldByName("importe_pago_pesos").AsCurrency(), nombre, "C", documento,
                       {});
        const double iva = q.FieldByName("total_iva").AsCurrency();
        if (opciones.doctosCredito && iva != 0 && !especiales.ivaPendiente.isEmpty() && !vale) {
            QString desc, lado;
            const QString rfc = q.FieldByName("rfc").AsString();
            if (ExisteCuenta(especiales.ivaPendiente, opciones.sucursal, {}, desc, lado))
                AcumulaParcial(especiales.ivaPendiente, {}, iva, desc + " " + rfc, lado,
                               documento, rfc);
            else
                errores << "Cuenta de IVA para Ventas Credito " + especiales.ivaPendiente +
                               " no existente para sucursal " + opciones.sucursal;
        }
    }
}

void TPolizaContable::GeneraDescuentos()
{
    if (!opciones.descuentos)
        return;
    Paso("Generando Descuentos Cargos");
    data::Query q;
    const QString sql =
        Prefijo() + " SELECT SUM(md.total_neto) total_neto, cc.cuenta_poliza, cc.descripcion, "
                    "SUM(md.valor_descuentos) descuentos, SUM(md.valor_iva) valor_iva"
                    " FROM movimientos_maestro mm, movimientos_detalle md, categorias_maestro "
                    "cm, cuentas_contables cc, cortes_detalle cd, pagos pa"
                    " WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = md.sucursal"
                    " AND cm.cod_definicion = " + Quote("1") +
        " AND md.cod_depto = cm.cod_categoria AND mm.id_movimiento = cd.id_movimiento"
        " AND mm.sucursal = cd.sucursal AND cd.sigla_pago=pa.cod_pago AND cd.id_pago=" +
        Quote("1") + " AND cm.cuenta_ingresos = cc.cuenta_poliza AND cm.cuenta_ingresos <> " +
        Quote("") + Periodo("mm.fecha_hora_corte") + " AND mm.tipo_opera <> " + Quote("M") +
        " AND cc.tipo_cuenta = " + Quote("A") + Sucursal("mm") + Cc() +
        " GROUP BY cc.cuenta_poliza, cc.descripcion";
    if (!Abre(q, sql))
        return;
    for (q.First(); !q.Eof(); q.Next()) {
        const bool exentos = q.FieldByName("valor_iva").AsFloat() == 0;
        const QString clase = exentos ? "DESCUENTOS EXENTOS" : "DESCUENTOS GRAVADOS";
        const double d = q.FieldByName("descuentos").AsCurrency();
        const QString cuentaC = exentos ? especiales.descExentosC : especiales.descGravadosC;
        const QString cuentaA = exentos ? especiales.descExentosA : especiales.descGravadosA;
        for (const auto& [cuenta, lado, texto] :
             {std::tuple{cuentaC, QString("C"), QString("Cargo")},
              std::tuple{cuentaA, QString("A"), QString("Abono")}}) {
            QString nombre, l;
            if (cuenta.isEmpty() || !ExisteCuenta(cuenta, opciones.sucursal, "I", nombre, l)) {
                errores << "No existe la cuenta de " + texto + " " + clase +
                               " para la sucursal " + opciones.sucursal;
                continue;
            }
            AgregaSaldo(cuenta, nombre, lado, d);
        }
    }
}

void TPolizaContable::GeneraAbonosClientes()
{
    Paso("Generando Abonos Clientes");
    const QString where = " FROM cortes_detalle cd  WHERE cod_movimiento= " + Quote("ABON") +
                          Periodo("fecha_hora_corte") + Sucursal("cd");
    data::Query q;
    if (!Abre(q, Prefijo() + " SELECT SUM(importe_pago_pesos) total_abonos " + where) ||
        q.IsEmpty() || q.FieldByName("total_abonos").IsNull()) {
        Paso({});
        return;
    }
    const QString cuenta = especiales.abonosClientes;
    if (cuenta.isEmpty()) {
        errores << "Hay abonos de clientes pero no existe la cuenta: ABONOS CLIENTES";
        Paso({});
        return;
    }
    const bool tr = especiales.abonosTransferidos;
    const double total = q.FieldByName("total_abonos").AsCurrency();
    AcumulaCuenta(cuenta, "ABONOS CLIENTES", tr ? -total : total, "A");
    if (opciones.parciales && Abre(q, Prefijo() + " SELECT * " + where)) {
        for (q.First(); !q.Eof(); q.Next()) {
            QString nombre = "ABONO CLIENTE " + q.FieldByName("numero_cliente").AsString();
            QString sub;
            if (DMComun && DMComun->LocalizaCliente(q.FieldByName("numero_cliente").AsInteger(),
                                                    q.FieldByName("sucursal_cliente").AsString())) {
                sub = DMComun->DataClientes->FieldByName("cuenta_contable").AsString();
                nombre = DMComun->DataClientes->FieldByName("nombre").AsString();
            }
            if (sub.isEmpty())
                sub = tr ? "." : " ";
            else if (tr)
                sub += ".";
            const double imp = q.FieldByName("importe_pago_pesos").AsCurrency();
            AcumulaParcial(cuenta, sub, tr ? -imp : imp, nombre, "A", {}, {});
        }
    }
    Paso({});
}

bool TPolizaContable::CreaTablaAnticipos()
{
    if (tablaAnticipos.isEmpty() || !DMComun)
        return false;
    if (DMCorvanta && !DMCorvanta->BorraTabla(tablaAnticipos))
        return false;
    const data::Kind k = conexion_ ? conexion_->DatabaseKind() : data::Kind::MySql;
    const QString col = data::dialect::WorkCollate(k);
    QString error;
    return DMComun->EjecutaSQL(
        true, true,
        "CREATE TABLE " + tablaAnticipos + "(cod_movimiento   varchar(4) " + col +
            " NOT NULL, cod_articulo     varchar(20) " + col +
            " NOT NULL, cantidad         float, iva_anticipo_aplicado     float NOT NULL,"
            " total_anticipo_aplicado   float NOT NULL, iva_anticipo_recibido     float NOT "
            "NULL, total_anticipo_recibido   float NOT NULL)",
        error);
}

void TPolizaContable::RegistraAnticipo(const QString& codigo, const QString& articulo,
                                       double cantidad, double importe, double iva)
{
    if (tablaAnticipos.isEmpty() || !DMComun)
        return;
    data::Query q;
    q.SetConnection(conexion_);
    q.SetSQL("select * from " + tablaAnticipos + " where cod_movimiento=" + Quote(codigo) +
             " and cod_articulo=" + Quote(articulo));
    QString sql;
    if (!q.Open() || q.IsEmpty()) {
        sql = "INSERT INTO " + tablaAnticipos + " Values (" + Quote(codigo) + "," +
              Quote(articulo) + "," + data::QuoteAsText(cantidad) + "," +
              (importe >= 0 ? data::QuoteAsText(0) + "," + data::QuoteAsText(0) + "," + data::QuoteAsText(iva) + "," + data::QuoteAsText(importe)
                            : data::QuoteAsText(iva) + "," + data::QuoteAsText(importe) + "," + data::QuoteAsText(0) + "," + data::QuoteAsText(0)) +
              ")";
    } else {
        sql = "update " + tablaAnticipos + " set cantidad=cantidad+" + data::QuoteAsText(cantidad) +
              (importe >= 0 ? ",iva_anticipo_recibido=iva_anticipo_recibido+" + data::QuoteAsText(iva) +
                                  ",total_anticipo_recibido=total_anticipo_recibido+" + data::QuoteAsText(importe)
                            : ",iva_anticipo_aplicado=iva_anticipo_aplicado+" + data::QuoteAsText(iva) +
                                  ",total_anticipo_aplicado=total_anticipo_aplicado+" +
                                  data::QuoteAsText(importe)) +
              " where cod_movimiento=" + Quote(codigo) + " and cod_articulo=" + Quote(articulo);
    }
    q.Close();
    QString error;
    DMComun->EjecutaSQL(true, true, sql, error);
}

namespace {

// The business day of a date-time, by generales.hora_inicio_nuevo_dia.
QDate DiaNegocio(const QDateTime& fecha)
{
    QDateTime f = fecha;
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()) {
        const QTime h = DMComun->DataGenerales->FieldByName("hora_inicio_nuevo_dia")
                            .AsDateTime()
                            .time();
        if (h.isValid() && h != QTime(0, 0) && f.time() >= h)
            f = f.addDays(1);
    }
    return f.date();
}

double IvaDe(const QString& codIva, const QString& codIeps, double importe)
{
    double ptjeIva = 0, ptjeIeps = 0;
    PorcentajesImpuestos(codIva, codIeps, ptjeIva, ptjeIeps);
    return CalculaImpuestos(importe, {.iva = ptjeIva, .ieps = ptjeIeps}).iva;
}

} // namespace

void TPolizaContable::GeneraAnticiposApartados()
{
    Paso("Generando Anticipos Apartados");
    const QString campos = "select am.num_apartado,fecha_hora_recibe,fecha_hora_movim,estatus,"
                           "total_apartado,importe_pago";
    const QString where = " from apartados_maestro am ,apartados_pagos ap where "
                          "am.num_apartado=ap.num_apartado" +
                          Periodo("fecha_hora_movim") + Sucursal("ap");
    data::Query pagos, mismoDia, arts;
    if (!Abre(pagos, Prefijo() + campos + ",cod_movimiento" + where)) {
        Paso({});
        return;
    }
    for (pagos.First(); !pagos.Eof(); pagos.Next()) {
        const int n = pagos.FieldByName("num_apartado").AsInteger();
        const double total = pagos.FieldByName("total_apartado").AsFloat();
        const double pago = pagos.FieldByName("importe_pago").AsFloat();
        const QDate recibe = DiaNegocio(pagos.FieldByName("fecha_hora_recibe").AsDateTime());
        const QDate diaPago = pagos.FieldByName("fecha_hora_movim").AsDateTime().date();
        double s = 0;
        if (recibe == diaPago && Abre(mismoDia, Prefijo() + campos + where +
                                                    " AND am.num_apartado=" + Quote(n)))
            for (mismoDia.First(); !mismoDia.Eof(); mismoDia.Next())
                s += mismoDia.FieldByName("importe_pago").AsFloat();
        if (total == 0) {
            // a layaway without total cannot spread its payment over its articles
            errores << "El apartado " + QString::number(n) +
                           " tiene total 0; su pago no se distribuye como anticipo";
            continue;
        }
        const bool pagadoAlRecibir = Moneda(s) == Moneda(total);
        const QString sql =
            "SELECT aa.num_apartado,aa.cod_articulo,aa.cantidad,am.cod_iva,am.cod_ieps,"
            "cc.cuenta_poliza,aa.total,cc.descripcion, ((aa.total /" + Quote(total) + ") *" +
            Quote(pago) + ") as imp_anticipo FROM apartados_articulos aa, articulos_maestro am, "
                          "categorias_maestro cm, cuentas_contables cc WHERE aa.num_apartado=" +
            Quote(n) + " and am.cod_articulo=aa.cod_articulo and am.cod_cate1=cm.cod_categoria"
                       " and cm.cod_definicion=" + Quote("1") +
            " and cm.cuenta_ingresos=cc.cuenta_poliza" + Cc();
        if (!Abre(arts, sql))
            continue;
        const bool entregado = pagos.FieldByName("estatus").AsString() == "G";
        for (arts.First(); !arts.Eof(); arts.Next()) {
            const double anticipo = arts.FieldByName("imp_anticipo").AsFloat();
            double g = anticipo;
            if (entregado) {
                if (recibe < diaPago)
                    g = anticipo - arts.FieldByName("total").AsFloat();
                else
                    g = pagadoAlRecibir ? 0 : anticipo;
            }
            g = Moneda(g);
            if (g == 0)
                continue;
            const QString cta = especiales.anticipoApartados;
            if (!cta.isEmpty())
                g >= 0 ? AcumulaCuenta(cta, "ANTICIPO APARTADOS", g, "A")
                       : AcumulaCuenta(cta + ".", "ANTICIPO APARTADOS", -g, "C");
            else
                AcumulaCuenta(arts.FieldByName("cuenta_poliza").AsString(),
                              arts.FieldByName("descripcion").AsString(), g, "A");
            RegistraAnticipo(pagos.FieldByName("cod_movimiento").AsString(),
                             arts.FieldByName("cod_articulo").AsString(),
                             arts.FieldByName("cantidad").AsFloat(), g,
                             IvaDe(arts.FieldByName("cod_iva").AsString(),
                                   arts.FieldByName("cod_ieps").AsString(), g));
        }
    }
    Paso({});
}

void TPolizaContable::GeneraAnticiposOrdenes()
{
    Paso("Generando Anticipos Ordenes");
    const QDate d0 = DiaNegocio(opciones.inicio);
    data::Query q;
    const QString sql =
        Prefijo() + " SELECT numero_orden,estatus_orden,fecha_hora_recibe,fecha_hora_entrega,"
                    "anticipo_recibe,total,cantidad_articulos,os.cod_articulo,cm.cod_categoria,"
                    "cm.cuenta_ingresos,cc.cuenta_poliza,cc.descripcion,opera_recibe,am.cod_iva,"
                    "am.cod_ieps FROM ordenes_servicio os,articulos_maestro am, "
                    "categorias_maestro cm, cuentas_contables cc WHERE "
                    "os.cod_articulo=am.cod_articulo and am.cod_cate1=cm.cod_categoria and "
                    "cm.cod_definicion=" + Quote("1") +
        " AND cm.cuenta_ingresos = cc.cuenta_poliza AND cc.sucursal=" + Quote(opciones.sucursal) +
        " AND ((os.fecha_hora_recibe >= " + Quote(opciones.inicio) +
        " AND os.fecha_hora_recibe <= " + Quote(opciones.fin) + ") OR (os.fecha_hora_entrega >= " +
        Quote(opciones.inicio) + " AND os.fecha_hora_entrega <= " + Quote(opciones.fin) + "))";
    if (!Abre(q, sql)) {
        Paso({});
        return;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        const double a = q.FieldByName("anticipo_recibe").AsFloat();
        const QDate r = DiaNegocio(q.FieldByName("fecha_hora_recibe").AsDateTime());
        const QDate e = q.FieldByName("fecha_hora_entrega").AsDateTime().date();
        double g = 0;
        if (q.FieldByName("estatus_orden").AsString() == "E") {
            if (!(r < e))
                continue;
            g = r == d0 ? a : -a;
        } else {
            if (r != d0)
                continue;
            g = a;
        }
        g = Moneda(g);
        if (g == 0)
            continue;
        const QString cta = especiales.anticipoOrdenes;
        if (!cta.isEmpty())
            g >= 0 ? AcumulaCuenta(cta, "ANTICIPO ORDENES", g, "A")
                   : AcumulaCuenta(cta + ".", "ANTICIPO ORDENES", -g, "C");
        else
            AcumulaCuenta(q.FieldByName("cuenta_poliza").AsString(),
                          q.FieldByName("descripcion").AsString(), g, "A");
        RegistraAnticipo(q.FieldByName("opera_recibe").AsString(),
                         q.FieldByName("cod_articulo").AsString(),
                         q.FieldByName("cantidad_articulos").AsFloat(), g,
                         IvaDe(q.FieldByName("cod_iva").AsString(),
                               q.FieldByName("cod_ieps").AsString(), g));
    }
    Paso({});
}

void TPolizaContable::GeneraCostoInventario()
{
    if (!opciones.costoHabilitado || (opciones.costo != 0 && opciones.costo != 1))
        return;
    Paso("Generando costos e inventario");
    const QString columna = opciones.costo == 0 ? "costo_promedio" : "costo_ultima_entrada";
    data::Query q;
    if (Abre(q, Prefijo() + " SELECT SUM(-cantidad * " + columna + ") costo"
                            " FROM movimientos_maestro mm, movimientos_detalle md"
                            " WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = "
                            "md.sucursal" + Periodo("mm.fecha_hora_corte") +
                    " AND   mm.tipo_opera<> " + Quote("M") + Sucursal("mm")) &&
        !q.IsEmpty()) {
        const double costo = q.FieldByName("costo").AsCurrency();
        AcumulaCuenta(especiales.costo, "COSTO", costo, "C");
        AcumulaCuenta(especiales.inventario, "INVENTARIO", costo, "A");
    }
}

void TPolizaContable::GeneraFaltantesSobrantes()
{
    data::Query q;
    if (!Abre(q, Prefijo() + " SELECT * FROM cortes_entregas ce WHERE 1=1" +
                     Periodo("fecha_hora_corte") + Sucursal("ce")))
        return;
    const QString combinada = especiales.faltanteSobrante;
    double acumulado = 0;
    struct Neto {
        QString sub, nombre;
        double importe = 0;
    };
    std::vector<Neto> netos;
    for (q.First(); !q.Eof(); q.Next()) {
        const double d = Moneda(
            (q.FieldByName("imp_entregado_pesos").AsFloat() -
             q.FieldByName("imp_por_entregar_pesos").AsFloat()) +
            (q.FieldByName("imp_entregado_dolares").AsFloat() -
             q.FieldByName("imp_por_entregar_dolares").AsFloat()) *
                tipoCambio_);
        if (d == 0)
            continue;
        const QString cajero = q.FieldByName("cajero_corte").AsString();
        // the cashier's sub-account and name
        auto subcuenta = [&](const char* columna, QString& nombre) {
            QString sub;
            if (DMComun && DMComun->LocalizaUsuario(cajero)) {
                sub = DMComun->DataUsuarios->FieldByName(columna).AsString().trimmed();
                nombre = DMComun->DataUsuarios->FieldByName("nombre").AsString();
                QString desc, lado;
                if (!sub.isEmpty() && ExisteCuenta(sub, opciones.sucursal, "I", desc, lado))
                    nombre = desc;
            }
            return sub;
        };
        if (!combinada.isEmpty()) {
            if (!faltanteSobranteLeida_) {
                faltanteSobranteLeida_ = true;
                ExisteCuenta(combinada, opciones.sucursal, "I", nombreFaltanteSobrante_,
                             ladoFaltanteSobrante_);
            }
            if (opciones.parciales) {
                QString nombre = "FALTANTE/SOBRANTE " + cajero;
                const QString sub = subcuenta("cuenta_sobrante", nombre);
                if (!sub.isEmpty()) {
                    // netted per cashier first: a surplus and a shortage of
                    // one cashier are one partial, not the sum of both
                    auto it = std::find_if(netos.begin(), netos.end(), [&](const Neto& n) {
                        return n.sub == sub && n.nombre == nombre;
                    });
                    if (it == netos.end())
                        netos.push_back({sub, nombre, d});
                    else
                        it->importe = Moneda(it->importe + d);
                }
            }
            acumulado = Moneda(acumulado + d);
        } else if (d > 0) {
            if (especiales.sobrante.isEmpty()) {
                errores << "Hay sobrantes pero no existe la cuenta: SOBRANTE";
                continue;
            }
            AcumulaCuenta(especiales.sobrante, "SOBRANTE", d, "A");
            if (opciones.parciales) {
                QString nombre = "SOBRANTE " + cajero;
                const QString sub = subcuenta("cuenta_sobrante", nombre);
                AcumulaParcial(especiales.sobrante, sub, d, nombre, "A", {}, {});
            }
        } else {
            if (especiales.faltante.isEmpty()) {
                errores << "Hay faltantes pero no existe la cuenta: FALTANTE";
                continue;
            }
            AcumulaCuenta(especiales.faltante, "FALTANTE", -d, "C");
            if (opciones.parciales) {
                QString nombre = "FALTANTE " + cajero;
                const QString sub = subcuenta("cuenta_faltante", nombre);
                AcumulaParcial(especiales.faltante, sub, -d, nombre, "C", {}, {});
            }
        }
    }
    // each cashier's partial on the side of its own (net) difference
    for (const Neto& n : netos)
        if (n.importe != 0)
            AcumulaParcial(combinada, n.sub, std::abs(n.importe), n.nombre,
                           n.importe > 0 ? "A" : "C", {}, {});
    if (!combinada.isEmpty() && acumulado != 0) {
        // on the account's own side: a credit grows with surplus, a charge with shortage
        const QString lado = ladoFaltanteSobrante_ == "C" ? "C" : "A";
        AcumulaCuenta(combinada, "FALTANTE/SOBRANTE", lado == "A" ? acumulado : -acumulado, lado);
    }
}

void TPolizaContable::GeneraMermas()
{
    if (!opciones.mermas)
        return;
    Paso("Generando mermas");
    data::Query q;
    if (Abre(q, Prefijo() + " SELECT cc.cuenta_poliza,cc.descripcion,cc.cuenta_transfiere1, "
                            "SUM(mm.total_movimiento) total FROM cuentas_contables cc, "
                            "movimientos_tipos mt, movimientos_maestro mm WHERE cc.descripcion "
                            "like " + Quote("MERMAS%") +
                    " AND cc.cuenta_poliza=mt.cuenta_poliza AND "
                    "mt.codigo_movimiento=mm.cod_movimiento" + Periodo("mm.fecha_hora_corte") +
                    " AND mm.tipo_opera=" + Quote("M") + " AND cc.tipo_cuenta=" + Quote("C") +
                    Sucursal("mm") + Cc() +
                    " GROUP by cc.cuenta_poliza,cc.descripcion,cc.cuenta_transfiere1"))
        for (q.First(); !q.Eof(); q.Next()) {
            const double total = q.FieldByName("total").AsCurrency();
            const QString cuenta = q.FieldByName("cuenta_poliza").AsString();
            AcumulaCuenta(cuenta, q.FieldByName("descripcion").AsString(), total, "C");
            QString desc, lado;
            const QString destino = q.FieldByName("cuenta_transfiere1").AsString();
            if (ExisteCuenta(destino, opciones.sucursal, {}, desc, lado))
                AcumulaCuenta(destino, desc, total, "A");
            else
                errores << "No existe la cuenta de transferencia para la cuenta de MERMAS " +
                               cuenta;
        }
    Paso({});
}

// What the wallet cards paid today leaves the wallet creditors: the
// redemptions (stored negative) are charged to them.
void TPolizaContable::GeneraRedencionesMonedero()
{
    if (!opciones.perfil002 || especiales.olventoC.isEmpty())
        return;
    Paso("Obteniendo Redenciones Olvento");
    data::Query q;
    if (Abre(q, Prefijo() + "select SUM(importe) importe from movimientos_monedero where sucursal=" +
                    Quote(opciones.sucursal) + Periodo("fecha") + " and ((nombre_opera=" +
                    Quote("REDENCION") + ") or (nombre_opera=" + Quote("REDIME REGALO") + "))") &&
        !q.IsEmpty()) {
        const double v = RM(-q.FieldByName("importe").AsCurrency());
        if (v != 0)
            AcumulaCuenta(especiales.olventoC, "ACREEDORES OLVENTO", v, "C");
    }
    Paso({});
}

void TPolizaContable::CuadraPoliza(bool ajusta)
{
    generada = false;
    double c = 0, a = 0;
    const int fila = cuentas.RecNo();
    // summed without moving the cursor: a grid editor may be open on its row
    const int fc = cuentas.FieldByName("importe_c").Index();
    const int fa = cuentas.FieldByName("importe_a").Index();
    for (int i = 0; i < cuentas.RecordCount(); ++i) {
        c += cuentas.RowValue(i, fc).toDouble();
        a += cuentas.RowValue(i, fa).toDouble();
    }
    c = Moneda(c);
    a = Moneda(a);
    const double diff = Moneda(c - a);
    if (diff != 0 && ajusta) {
        const double abs = std::abs(diff);
        const QString lado = diff > 0 ? "A" : "C";
        if (abs >= kLimiteRedondeo) {
            errores << "La póliza no cuadra: diferencia de " + QString::number(diff, 'f', 2);
        } else if (!especiales.redondeo.isEmpty()) {
            ColocaCuenta(false, especiales.redondeo, abs, "DIFERENCIA REDONDEO", lado);
            (diff > 0 ? a : c) += abs;
        } else if (!especiales.faltanteSobrante.isEmpty()) {
            const QString& fs = especiales.faltanteSobrante;
            const bool enLado = cuentas.Locate(lado == "C" ? "cuenta_c" : "cuenta_a", fs);
            const bool enOtro = !enLado && cuentas.Locate(lado == "C" ? "cuenta_a" : "cuenta_c", fs);
            if (enLado)
                SumaACuenta(fs, "FALTANTE/SOBRANTE", lado, abs);
            else if (enOtro)
                // a line only on the long side shrinks by the difference
                SumaACuenta(fs, "FALTANTE/SOBRANTE", lado == "C" ? "A" : "C", -abs);
            else
                // no line of it yet: one is placed on the short side
                ColocaCuenta(false, fs, abs, "FALTANTE/SOBRANTE", lado);
            (enOtro ? (diff > 0 ? c : a) : (diff > 0 ? a : c)) += enOtro ? -abs : abs;
        } else {
            errores << "Hay diferencias de redondeo pero no existe la cuenta: DIFERENCIA "
                       "REDONDEO o FALTANTE/SOBRANTE";
        }
    }
    if (fila > 0 && cuentas.RecNo() != fila)
        cuentas.SetRecNo(fila);
    totalCargos = Moneda(c);
    totalAbonos = Moneda(a);
    generada = true;
}

bool TPolizaContable::Revisa(const QString& titulo, const QString& sql,
                             const std::function<QString(data::Query&)>& linea)
{
    data::Query q;
    if (!Abre(q, sql) || q.IsEmpty())
        return false;
    errores << titulo;
    for (q.First(); !q.Eof(); q.Next())
        errores << linea(q);
    errores << QString();
    return true;
}

void TPolizaContable::DetectaErrores()
{
    Paso("Detectando errores.");
    const QChar t = opciones.tipo;
    const QString P = Prefijo();
    auto importe = [](double v) { return QString::number(v, 'f', 2); };
    if (t == 'N') {
        const QString base = " FROM pedidos_maestro pm, sucursales su WHERE pm.estatus=" +
                             Quote("C") + Periodo("pm.fecha_hora_pedido") + Sucursal("pm") +
                             " AND su.cuenta_poliza=" + Quote("") + " AND su.id_sucursal=";
        Revisa("Sucursales sin cuentas contables definidas: ",
               P + " SELECT su.id_sucursal, pm.id_pedido" + base + "pm.sucursal_origen UNION "
                   "SELECT su.id_sucursal, pm.id_pedido" + base + "pm.sucursal_destino",
               [](data::Query& q) {
                   return "  Sucursal: " + q.Fields(0).AsString() + "  Id_pedido: " +
                          q.Fields(1).AsString();
               });
    } else {
        const QString opera = t == 'I' ? " AND mm.tipo_opera<> " + Quote("M")
                                       : " AND mm.tipo_opera= " + Quote("M");
        auto lineaMov = [&](data::Query& q) {
            return "  Depto: " + q.FieldByName("cod_depto").AsString() + "  Id_Movimiento: " +
                   q.FieldByName("id_movimiento").AsString() + "  Articulo:" +
                   q.FieldByName("codigo_articulo").AsString() + "  Importe: " +
                   importe(q.FieldByName("total_neto").AsFloat());
        };
        Revisa("Movimientos sin departamento asociado en categorías:",
               P + " SELECT md.cod_depto, md.id_movimiento , codigo_articulo, id_articulo, "
                   "total_neto FROM movimientos_detalle md, movimientos_maestro mm"
                   " WHERE mm.id_movimiento = md.id_movimiento AND mm.sucursal = md.sucursal" +
                   Periodo("mm.fecha_hora_corte") + Sucursal("md") +
                   " AND md.cod_depto not in (SELECT cod_categoria FROM categorias_maestro)" +
                   opera,
               lineaMov);
        Revisa("Movimientos sin cuentas asignadas en categorías:",
               P + " SELECT md.cod_depto,md.id_movimiento,cod_categoria, codigo_articulo, "
                   "total_neto,id_articulo FROM movimientos_maestro mm, movimientos_detalle md,"
                   "categorias_maestro cm WHERE mm.id_movimiento = md.id_movimiento"
                   " AND mm.sucursal = md.sucursal AND cm.cod_definicion = " + Quote("1") +
                   " AND md.cod_depto = cm.cod_categoria AND cm.cuenta_ingresos = " + Quote("") +
                   Periodo("mm.fecha_hora_corte") + Sucursal("mm") + opera,
               lineaMov);
    }
    if (t == 'I') {
        Revisa("Formas de pago no registradas en Catalogo de Pagos:",
               P + " SELECT distinct(sigla_pago) FROM cortes_entregas c WHERE 1=1" +
                   Periodo("c.fecha_hora_corte") + Sucursal("c") +
                   " AND c.sigla_pago not in (SELECT cod_pago FROM pagos WHERE cod_pago = "
                   "c.sigla_pago)",
               [](data::Query& q) { return "  Sigla Pago: " + q.Fields(0).AsString(); });
        Revisa("Movimientos sin cuentas registradas en cuentas contables: ",
               P + " SELECT folio_corte, sigla_pago, imp_entregado_pesos, cuenta_poliza"
                   " FROM cortes_entregas c, pagos p WHERE c.sigla_pago = p.cod_pago" +
                   Periodo("c.fecha_hora_corte") + Sucursal("c") +
                   " AND p.cuenta_poliza not in (SELECT cuenta_poliza FROM cuentas_contables"
                   " WHERE cuenta_poliza = p.cuenta_poliza AND sucursal = " +
                   Quote(opciones.sucursal) + ")",
               [&](data::Query& q) {
                   return "Corte: " + q.FieldByName("folio_corte").AsString() + "  Pago: " +
                          q.FieldByName("sigla_pago").AsString() + "  Cuenta: " +
                          q.FieldByName("cuenta_poliza").AsString() + "  Importe: " +
                          importe(q.FieldByName("imp_entregado_pesos").AsFloat());
               });
    }
    if (t == 'O')
        Revisa("Movimientos con proveedores sin cuentas contables asignadas:",
               P + " SELECT mm.cod_provedor, id_movimiento, total_movimiento "
                   " FROM movimientos_maestro mm, provedores_maestro pm"
                   " WHERE mm.cod_provedor = pm.cod_provedor AND mm.cod_provedor <> " +
                   Quote("") + " AND pm.cuenta_poliza = " + Quote("") +
                   " AND mm.tipo_opera= " + Quote("M") + Periodo("mm.fecha_hora_corte") +
                   Sucursal("mm"),
               [&](data::Query& q) {
                   return "  Proveedor: " + q.Fields(0).AsString() + "  Id_Movimiento: " +
                          q.Fields(1).AsString() + "  Importe: " + importe(q.Fields(2).AsFloat());
               });
    Paso({});
}

} // namespace poliza
