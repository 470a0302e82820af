#include "core/datamodule/CvnDMOperaArticulos.h"

#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/movements/CvnMovimientos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Query.h"

using namespace dmopera;

// --- articles ---------------------------------------------------------------------------------

bool ValidaArticulo(bool validaAtributos, double& existencia, QString& codigo, QString& promocion,
                    QString& promocionFija, QString& error)
{
    existencia = 0;
    promocion.clear();
    promocionFija.clear();
    codigo = codigo.trimmed();
    error = "Código " + codigo + " no existente";
    if (codigo.isEmpty() || !DMComun)
        return false;
    TDMComun& dm = *DMComun;
    data::DataSet& articulos = *dm.DataArticulos;
    data::DataSet& existencias = *dm.DataExistencias;
    SinCamposCalculados sinCalculos;
    QString fallo;

    // Each look-up below is one select on a key or an index of its table.
    QString articulo, atributo1, atributo2;
    bool hayExistencia = false;
    if (dm.LocalizaExistencia(QString(), QString(), QString(), codigo, gSucursal, fallo)) {
        articulo = Texto(existencias, "cod_articulo");
        atributo1 = Texto(existencias, "cod_atributo1").trimmed();
        atributo2 = Texto(existencias, "cod_atributo2").trimmed();
        if (!atributo1.isEmpty() || !atributo2.isEmpty())
            validaAtributos = true;
        if (!dm.LocalizaArticulo(articulo, QString(), QString(), fallo)) {
            error = "Código " + articulo + " no existe en tabla articulos_maestro";
            return false;
        }
        hayExistencia = true;
    } else {
        dm.SeparaLlaveArticulo(codigo, articulo, atributo1, atributo2);
        bool hayArticulo = dm.LocalizaArticulo(articulo, QString(), QString(), fallo);
        if (!hayArticulo && dm.LocalizaArticulo(QString(), QString(), articulo, fallo)) {
            hayArticulo = true;
            articulo = Texto(articulos, "cod_articulo");
        }
        if (!hayArticulo)
            return false;
        hayExistencia =
            dm.LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal, fallo);
    }

    const QString definicion1 = Texto(articulos, "cod_subcate1").trimmed();
    const QString definicion2 = Texto(articulos, "cod_subcate2").trimmed();
    if (validaAtributos && (!definicion1.isEmpty() || !definicion2.isEmpty())) {
        if (!gUsaAtributos) {
            error = "Artículo " + articulo +
                    " maneja atributos y el manejo de atributos no está habilitado";
            return false;
        }
        bool aceptado = true;
        if ((atributo1.isEmpty() && !definicion1.isEmpty()) ||
            (atributo2.isEmpty() && !definicion2.isEmpty()))
            aceptado = BuscaAtributos(articulo, Texto(articulos, "descripcion_corta"), definicion1,
                                      definicion2, atributo1, atributo2);
        if (atributo1.isEmpty() && atributo2.isEmpty()) {
            error = aceptado ? "Código " + codigo + " debe especificar atributos" : QString();
            return false;
        }
        hayExistencia =
            dm.LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal, fallo);
        if (!hayExistencia) {
            error = !atributo1.isEmpty() ? "Atributo1 " + atributo1 + " no existe"
                                         : "Atributo2 " + atributo2 + " no existe";
            return false;
        }
    }
    // An article without a stock row at this branch cannot be sold here: it
    // exists, so what it lacks is said (its row reaches the branch from the
    // article form or the head office's file)
    if (!hayExistencia) {
        QString llave;
        dm.UneLlaveArticulo(articulo, atributo1, atributo2, llave);
        error = "Artículo " + llave + " sin registro de existencias en la sucursal " + gSucursal.trimmed();
        return false;
    }

    existencia = existencias.FieldByName("existencia").AsFloat();
    promocion = Texto(existencias, "cod_promocion");
    promocionFija = Texto(existencias, "cod_promocion_fija");
    dm.UneLlaveArticulo(Texto(existencias, "cod_articulo"), Texto(existencias, "cod_atributo1"),
                        Texto(existencias, "cod_atributo2"), codigo);
    if (gModulo == QLatin1String("VENTAS") &&
        Texto(articulos, "activo").trimmed() == QLatin1String("N")) {
        error = "Artículo " + codigo + " inactivo";
        return false;
    }
    error.clear();
    return true;
}

void LeeCodigoBascula(bool valida, double& peso, QString& codigo, bool& encontrado)
{
    encontrado = false;
    if (codigo.size() <= 11)
        return;
    QString articulo;
    if (codigo.startsWith(QLatin1String("28")))
        articulo = codigo.mid(2, 5);
    else if (codigo.startsWith(QLatin1String("2000")))
        articulo = codigo.mid(4, 3);
    else
        return;
    bool ok = false;
    const double kilos = (codigo.mid(7, 2) + QLatin1Char('.') + codigo.mid(9, 3)).toDouble(&ok);
    if (!ok || !(kilos > 0))
        return;
    if (valida) {
        if (!DMComun)
            return;
        TDMComun& dm = *DMComun;
        SinCamposCalculados sinCalculos;
        QString error;
        bool hay = dm.LocalizaArticulo(articulo, QString(), QString(), error);
        if (!hay &&
            dm.LocalizaExistencia(QString(), QString(), QString(), articulo, gSucursal, error)) {
            articulo = Texto(*dm.DataExistencias, "cod_articulo");
            hay = dm.LocalizaArticulo(articulo, QString(), QString(), error);
        }
        if (!hay || !EsSi(Texto(*dm.DataArticulos, "usa_bascula")))
            return;
    }
    peso = kilos;
    codigo = articulo;
    encontrado = true;
}

void ConvierteMonedaArticulo(const QString& pago, double& precio, double tipoCambio)
{
    if (precio == 0 || !DMComun)
        return;
    ConvierteMonedaArticulo(Texto(*DMComun->DataArticulos, "moneda"), pago, precio, tipoCambio);
}

void ConvierteMonedaArticulo(const QString& monedaArticulo, const QString& pago, double& precio,
                             double tipoCambio)
{
    if (precio == 0 || !DMComun)
        return;
    const QString moneda = monedaArticulo.trimmed();
    if (!moneda.isEmpty()) {
        double tipoMoneda = 1;
        TipoCambioFormaPago(moneda, tipoMoneda);
        if (pago.trimmed() != moneda)
            precio = RedondeaMultiplo(precio * tipoMoneda, 0.01);
    } else if (!pago.trimmed().isEmpty()) {
        if (tipoCambio == 1)
            TipoCambioFormaPago(pago.trimmed(), tipoCambio);
        if (tipoCambio > 0)
            precio = RedondeaMultiplo(precio / tipoCambio, 0.01);
    }
}

TImpuestosCascada ImpuestosEnCascada(bool incluidos, double importe,
                                     const TPorcentajesImpuesto& porcentajes)
{
    const double rIva = porcentajes.iva / 100;
    const double rIeps = porcentajes.ieps / 100;
    TImpuestosCascada t;
    if (incluidos) {
        t.iva = importe * rIva / (1 + rIva);
        t.ieps = rIeps * (importe - t.iva) / (1 + rIeps);
    } else {
        t.ieps = importe * rIeps;
        t.iva = rIva * (importe + importe * rIeps);
    }
    return t;
}

TImpuestosCascada CalculaImpuestos(double importe, const TPorcentajesImpuesto& porcentajes)
{
    return ImpuestosEnCascada(PreciosIncluyenImpuesto(), importe, porcentajes);
}

TImpuestosCascada CalculaImpuestosCosto(double importe, const TPorcentajesImpuesto& porcentajes)
{
    return ImpuestosEnCascada(CostosIncluyenImpuesto(), importe, porcentajes);
}

double SinImpuestos(double importe, const TPorcentajesImpuesto& porcentajes)
{
    return importe - ImpuestosEnCascada(true, importe, porcentajes).Suma();
}

double ConImpuestos(double base, const TPorcentajesImpuesto& porcentajes)
{
    return base + ImpuestosEnCascada(false, base, porcentajes).Suma();
}

void CostoPromedio(double& costo, double existencia, double cantidadEntrada, double costoEntrada)
{
    const data::Field* decimales = CampoGenerales("decimales");
    costo = movimientos::CostoPromedio(costo, existencia, cantidadEntrada, costoEntrada,
                                       decimales ? decimales->AsInteger() : -1);
}

// --- electronic-invoice files ---------------------------------------------------------------------
