// The wholesaler's article catalogues and price lists: new articles, taxes,
// categories, supplier costs and price-change documents.
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/movements/CvnMovimientosOperaciones.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Prepared.h"
#include "platform/data/Query.h"

namespace {

QString General(const char* columna)
{
    if (!DMComun || !DMComun->DataGenerales || !DMComun->DataGenerales->Active())
        return {};
    return DMComun->DataGenerales->FieldByName(QLatin1String(columna)).AsString().trimmed();
}

QString Tasa(double tasa) { return FormateaNumero(gFormatoImporte, tasa).trimmed(); }

} // namespace

void TfrmImportaFarmacias::ImportaArticulos(const QString& archivo, bool listaPrecios, bool conNombre)
{
    preparadas_.clear();
    const bool conImpuesto = General("precios_con_impuesto_incluido").toUpper() == QLatin1String("S");
    const bool agrega = Fila.agregaEnCambioPrecios.trimmed().toUpper() != QLatin1String("N");
    const bool leido = RecorreArchivo(archivo, conNombre, [&](const QString& linea) {
        Renglon = RenglonMayorista();
        const TLineaArticuloMayorista l = LeeLineaArticulo(Layout(), listaPrecios, linea, conImpuesto, 0);
        Renglon.codigoProveedor = l.codigoProveedor;
        if (!ValidaBarrasMayorista(l.barras, Renglon.barras) || l.movimiento == TMovimientoMayorista::Ignora)
            return;
        if (l.movimiento == TMovimientoMayorista::Baja) {
            if (LocalizaArticuloMayorista())
                BajaCostoProveedor(Fila.provedor);
            return;
        }
        const bool existente = LocalizaArticuloMayorista();
        if (!existente) {
            if (!agrega)
                return;
            IniciaArticuloNuevo();
        }
        if (LeeLinea(l, existente, listaPrecios))
            GrabaArticulo(existente);
    }, [&](const QString& linea, int numero) {
        return LeeLineaArticulo(Layout(), listaPrecios, linea, conImpuesto, numero)
            .error;
    });
    if (leido)
        Termina();
}

bool TfrmImportaFarmacias::ValidaBarrasMayorista(const QString& texto, QString& barras)
{
    barras = texto.trimmed();
    bool digitos = !barras.isEmpty();
    for (const QChar ch : std::as_const(barras))
        digitos = digitos && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const int n = barras.size();
    if (digitos && (n == 8 || n == 12 || n == 13) && ValidaCodigoBarras(barras))
        return true;
    AgregaError(QStringLiteral("Codigo de barras ") + barras + QStringLiteral(" incorrecto"));
    return false;
}

bool TfrmImportaFarmacias::LocalizaArticuloMayorista()
{
    RenglonMayorista& r = Renglon;
    const QString existencias = QStringLiteral(
        "select cod_articulo, cod_promocion, precio_venta, existencia, costo_ultima_entrada, costo_promedio "
        "from articulos_existencias where sucursal = ? and ");
    QVariantList e, m;
    QString error;
    auto maestro = [&](const QString& codigo) {
        return Lee(QStringLiteral("select cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6, "
                                  "cod_subcate1, cod_subcate2, cod_iva, cod_ieps from articulos_maestro "
                                  "where cod_articulo = ?"),
                   {codigo}, m, error)
               && !m.isEmpty();
    };
    bool hallado = false;
    // the stock row whose code is the barcode first, else the one that
    // carries it; with its master row (none: the search fails)
    const QString columnas = QStringLiteral(
        "e.cod_articulo, e.cod_promocion, e.precio_venta, e.existencia, e.costo_ultima_entrada, e.costo_promedio, "
        "m.cod_articulo, m.cod_cate1, m.cod_cate2, m.cod_cate3, m.cod_cate4, m.cod_cate5, m.cod_cate6, m.cod_subcate1, "
        "m.cod_subcate2, m.cod_iva, m.cod_ieps from articulos_existencias e left join articulos_maestro m on "
        "m.cod_articulo = e.cod_articulo where e.sucursal = ? and ");
    data::Prepared& q = Preparada(
        QStringLiteral("select case when e.cod_articulo = ? and e.cod_atributo1 = '' and e.cod_atributo2 = '' then 0 "
                       "else 1 end, ")
        + columnas
        + QStringLiteral("((e.cod_articulo = ? and e.cod_atributo1 = '' and e.cod_atributo2 = '') or e.cod_barras = ?)"));
    if (q.Execute({r.barras, gSucursal, r.barras, r.barras})) {
        // the row of the code first, else the first that carries the barcode
        while ((e.isEmpty() || e[0].toInt() != 0) && q.Next()) {
            if (!e.isEmpty() && q.Value(0).toInt() != 0)
                continue;
            e.clear();
            for (int i = 0, n = q.ColumnCount(); i < n; ++i)
                e << q.Value(i);
        }
        q.Finish();
    } else {
        error = FallaServidor(q.LastError(), q.Sql());
    }
    if (!e.isEmpty()) {
        r.filaExistencia = e[0].toInt() == 0 ? std::optional<bool>(true) : std::nullopt;
        e.removeFirst();
        hallado = !e[6].isNull();
        m = e.mid(7);
    } else {
        r.filaExistencia = false;   // no row of (barcode, '', '')
        QString codigo;
        if (error.isEmpty() && BuscaCodigoProveedor(codigo)) {
            r.barras = codigo;
            hallado = maestro(codigo)
                      && Lee(existencias + QStringLiteral("cod_articulo = ? and cod_atributo1 = '' and cod_atributo2 = ''"),
                             {gSucursal, codigo}, e, error)
                      && !e.isEmpty();
            r.filaExistencia = hallado;
        }
    }
    if (!error.isEmpty())
        AgregaError(error);
    if (!hallado)
        return false;
    r.articulo = e[0].toString().trimmed();
    r.promocion = e[1].toString().trimmed();
    r.precioAnterior = e[2].toDouble();
    r.existencia = e[3].toDouble();
    r.costoUltimo = e[4].toDouble();
    r.costoPromedio = e[5].toDouble();
    for (int i = 0; i < 6; ++i)
        r.categorias[i] = m[i].toString().trimmed();
    r.subcategoria1 = m[6].toString().trimmed();
    r.subcategoria2 = m[7].toString().trimmed();
    r.codigoIva = m[8].toString().trimmed();
    r.codigoIeps = m[9].toString().trimmed();
    // what the file's earlier lines gave the rows is not written yet
    LeeCostosDiferidos(r);
    LeeMaestroDiferido(r);
    return true;
}

void TfrmImportaFarmacias::AnotaCodigoProveedor(const QString& articulo, const QString& codigo, bool borra)
{
    const auto anterior = cache_.codigoDeArticulo.constFind(articulo);
    if (anterior != cache_.codigoDeArticulo.cend()) {
        cache_.articulosPorCodigo[*anterior].removeAll(articulo);
        cache_.codigoDeArticulo.remove(articulo);
    }
    if (borra)
        return;
    cache_.codigoDeArticulo.insert(articulo, codigo);
    cache_.articulosPorCodigo[codigo] << articulo;
}

bool TfrmImportaFarmacias::BuscaCodigoProveedor(QString& articulo)
{
    if (!articulo.isEmpty())
        return true;
    if (!cache_.codigosLeidos) {
        data::Prepared& q =
            Preparada(QStringLiteral("select cod_articulo_base, cod_articulo_provedor from provedores_costos where cod_provedor = ?"));
        if (!q.Execute({Fila.provedor})) {
            AgregaError(QStringLiteral("Asocia codigo provedor: ") + FallaServidor(q.LastError(), q.Sql()));
            return false;
        }
        while (q.Next())
            AnotaCodigoProveedor(q.Value(0).toString().trimmed(), q.Value(1).toString().trimmed());
        q.Finish();
        cache_.codigosLeidos = true;
    }
    // exactly one article of the supplier carries that code
    const QStringList articulos = cache_.articulosPorCodigo.value(Renglon.codigoProveedor.trimmed());
    if (articulos.size() == 1)
        articulo = articulos.first();
    return !articulo.isEmpty();
}

void TfrmImportaFarmacias::IniciaArticuloNuevo()
{
    const QString barras = Renglon.barras, proveedor = Renglon.codigoProveedor;
    const std::optional<bool> fila = Renglon.filaExistencia;
    Renglon = RenglonMayorista();
    Renglon.barras = barras;
    Renglon.codigoProveedor = proveedor;
    Renglon.articulo = barras;
    Renglon.filaExistencia = fila;
}

void TfrmImportaFarmacias::LeeCache()
{
    if (cache_.leido)
        return;
    cache_.leido = true;
    data::Query q(&Con());
    q.SetSQL(QStringLiteral("select cod_impuesto, porcentaje, iva_o_ieps from impuestos"));
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            cache_.impuestos.insert(q.Fields(0).AsString().trimmed(),
                                    // mayúsculas: clase de impuesto
                                    {q.Fields(1).AsFloat(), q.Fields(2).AsString().trimmed().toUpper()});
    q.SetSQL(QStringLiteral("select cod_definicion, cod_categoria, cod_promocion from categorias_maestro where "
                            "cod_definicion in ('1', '2', '3')"));
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            cache_.categorias.insert(q.Fields(0).AsString().trimmed() + QLatin1Char('|') + q.Fields(1).AsString().trimmed(),
                                     q.Fields(2).AsString().trimmed());
    // without ranges or exceptions for the supplier the per-line look-ups are moot
    QVariantList f;
    QString error;
    cache_.hayRangos = !Lee(QStringLiteral("select count(*) from importacion_rangos_promociones where cod_provedor = ?"),
                            {Fila.provedor}, f, error)
                       || f.isEmpty() || f[0].toInt() > 0;
    cache_.hayExcepciones = !Lee(QStringLiteral("select count(*) from importacion_excepciones where cod_provedor = ? or "
                                                "cod_provedor = ''"),
                                 {Fila.provedor}, f, error)
                            || f.isEmpty() || f[0].toInt() > 0;
}

void TfrmImportaFarmacias::RangoPromocion(double precio, QString& promocion, QString& error)
{
    promocion.clear();
    error.clear();
    if (!cache_.hayRangos)
        return;
    const RenglonMayorista& r = Renglon;
    RangoPromocionImportacion(Fila.provedor, r.categorias[0], r.categorias[1], r.categorias[2], r.categorias[3],
                              r.categorias[4], r.categorias[5], precio, promocion, error);
}

bool TfrmImportaFarmacias::LeeImpuesto(const QString& codigo, double& porcentaje, QString& tipo)
{
    LeeCache();
    const auto it = cache_.impuestos.constFind(codigo.trimmed());
    if (codigo.isEmpty() || it == cache_.impuestos.cend())
        return false;
    porcentaje = it->first;
    tipo = it->second;
    return true;
}

bool TfrmImportaFarmacias::LeeLinea(const TLineaArticuloMayorista& l, bool existente, bool listaPrecios)
{
    Q_UNUSED(listaPrecios);
    RenglonMayorista& r = Renglon;
    if (!l.costo || !l.precio) {
        AgregaError(QStringLiteral("Costo o precio en blanco"));
        return false;
    }
    const TMayorista m = Layout();
    const bool teniaIva = !r.codigoIva.isEmpty();
    auto tasaDe = [&](const QString& codigo, const char* tipo) {
        double p = 0;
        QString t;
        return LeeImpuesto(codigo, p, t) && t == QLatin1String(tipo) ? p : 0.0;
    };
    // 1. taxes
    switch (m) {
    case TMayorista::Drogueros:
    case TMayorista::Fanasa:
        if (teniaIva) {
            r.tasaIva = tasaDe(r.codigoIva, "I");
        } else if (m == TMayorista::Drogueros) {
            r.codigoIva = l.codigoIva;
            ValidaImpuesto(QStringLiteral("IVA"), r.codigoIva, r.tasaIva);
        } else {
            r.codigoIva = l.codigoIva;
            r.tasaIva = l.tasaIva.value_or(0.0);
            double p = 0;
            QString t;
            if (r.codigoIva.isEmpty())
                BuscaAltaImpuesto(QStringLiteral("I"), r.codigoIva, r.tasaIva);
            else if (!LeeImpuesto(r.codigoIva, p, t))
                AltaImpuesto(QStringLiteral("I"), r.codigoIva, r.tasaIva);
            ValidaImpuesto(QStringLiteral("IVA"), r.codigoIva, r.tasaIva);
        }
        if (!teniaIva) {
            r.tasaIeps = l.tasaIeps.value_or(0.0);
            if (r.tasaIeps > 0) {
                if (!r.codigoIeps.isEmpty())
                    ValidaImpuesto(QStringLiteral("IEPS"), r.codigoIeps, r.tasaIeps);
                else
                    BuscaAltaImpuesto(QStringLiteral("E"), r.codigoIeps, r.tasaIeps);
            }
        } else {
            r.tasaIeps = tasaDe(r.codigoIeps, "E");
        }
        break;
    case TMayorista::Marzam:
        if (l.tasaIva) {
            r.tasaIva = *l.tasaIva;
            if (!teniaIva)
                BuscaAltaImpuesto(QStringLiteral("I"), r.codigoIva, r.tasaIva);
        } else {
            r.tasaIva = tasaDe(r.codigoIva, "I");
        }
        // MARZAM carries no IEPS: a department made for the line says 0
        r.tasaIeps = 0.0;
        break;
    case TMayorista::Rama:
    case TMayorista::Nadro:
        r.codigoIva = l.codigoIva;
        ValidaImpuesto(QStringLiteral("IVA"), r.codigoIva, r.tasaIva);
        if (m == TMayorista::Rama && l.tasaIeps.value_or(0.0) > 0) {
            r.tasaIeps = *l.tasaIeps;
            if (r.codigoIeps.isEmpty())
                BuscaAltaImpuesto(QStringLiteral("E"), r.codigoIeps, r.tasaIeps);
            else
                ValidaImpuesto(QStringLiteral("IEPS"), r.codigoIeps, r.tasaIeps);
        } else {
            // no IEPS mark (NADRO carries none): 0, whatever the article's
            r.tasaIeps = 0.0;
        }
        break;
    case TMayorista::Ninguno:
        return false;
    }
    // 2. descriptions
    r.descripcionCorta = l.descripcionCorta;
    r.descripcionLarga = l.descripcionLarga;
    // 3. department
    if (r.categorias[0].isEmpty())
        r.categorias[0] = QStringLiteral("I") + r.codigoIva + r.codigoIeps;
    r.departamentoAnterior = r.categorias[0];
    // 4. classification
    if (Activo(Fila.afectaClasificacion) || !existente) {
        if (l.tieneFamilia)
            r.categorias[1] = l.familia;
        r.categorias[2] = l.control;
        AltaCategoria(QStringLiteral("1"), r.codigoIva, r.categorias[0], r.codigoIeps);
        if (l.tieneFamilia)
            AltaCategoria(QStringLiteral("2"), r.codigoIva, r.categorias[1], r.codigoIeps);
        AltaCategoria(QStringLiteral("3"), r.codigoIva, r.categorias[2], r.codigoIeps);
    }
    // 5. checks
    if (!ValidaArticulo())
        return false;
    // 6-7. costs
    r.costoProveedor = LeeCostoProveedor(*l.costo);
    if (Activo(Fila.afectaCostoUltimo))
        r.costoUltimo = r.costoProveedor;
    if (Activo(Fila.afectaCostoMedio))
        CostoPromedio(r.costoPromedio, r.existencia, 1, r.costoProveedor);
    // 8-9. price
    r.precioNuevo = *l.precio;
    if (Activo(Fila.sumaImpuestoPrecio))
        r.precioNuevo = RedondeaDecimales(General("decimales").toInt(),
                                          ConImpuestos(r.precioNuevo, {.iva = r.tasaIva}));
    // 10. the promotion of the price's range
    if (Activo(Fila.afectaPreciosEnLinea)) {
        QString promocion, error;
        RangoPromocion(r.precioNuevo, promocion, error);
        if (!promocion.isEmpty())
            r.promocion = promocion;
        AgregaError(error);
    }
    return true;
}

void TfrmImportaFarmacias::ValidaImpuesto(const QString& nombre, QString& codigo, double& tasa)
{
    const TMayorista m = Layout();
    if (nombre == QLatin1String("IVA") && (m == TMayorista::Drogueros || m == TMayorista::Nadro))
        codigo = MapeaIvaMayorista(m, codigo);
    double p = 0;
    QString tipo;
    if (LeeImpuesto(codigo, p, tipo) && tipo == (nombre == QLatin1String("IVA") ? QLatin1String("I") : QLatin1String("E"))) {
        tasa = p;
        return;
    }
    tasa = 0;
    AgregaError(QStringLiteral("Impuesto ") + codigo + QStringLiteral(" indefinido para articulo ") + Renglon.articulo);
}

void TfrmImportaFarmacias::BuscaAltaImpuesto(const QString& tipo, QString& codigo, double tasa)
{
    QVariantList f;
    QString error;
    if (Lee(QStringLiteral("select cod_impuesto from impuestos where iva_o_ieps = ? and round(porcentaje, 2) = round(?, 2) "
                           "order by cod_impuesto"),
            {tipo, tasa}, f, error)
        && !f.isEmpty()) {
        codigo = f[0].toString().trimmed();
        return;
    }
    if (!error.isEmpty())
        AgregaError(QStringLiteral("Asociacion de impuesto ") + error);
    AltaImpuesto(tipo, codigo, tasa);
}

void TfrmImportaFarmacias::AltaImpuesto(const QString& tipo, QString& codigo, double tasa)
{
    if (codigo.trimmed().isEmpty()) {
        codigo = QStringLiteral("Z");
        data::Query q(&Con());
        q.SetSQL(QStringLiteral("select cod_impuesto from impuestos"));
        if (q.Open()) {
            QSet<QString> usados;
            for (q.First(); !q.Eof(); q.Next())
                usados.insert(data::dialect::CollationKey(Con().DatabaseKind(), q.Fields(0).AsString()));
            for (char c = 'A'; c <= 'Z'; ++c)
                if (!usados.contains(QString(QLatin1Char(c)))) {
                    codigo = QString(QLatin1Char(c));
                    break;
                }
        }
    }
    QString error;
    if (!Ejecuta(QStringLiteral("insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal, "
                                "cuenta_contable) values (?, ?, ?, ?, 1, '')"),
                 {codigo.trimmed(),
                  (tipo == QLatin1String("I") ? QStringLiteral("IVA ") : QStringLiteral("IEPS ")) + Tasa(tasa)
                      + QLatin1Char('%'),
                  tasa, tipo},
                 error))
        AgregaError(QStringLiteral("Alta Impuesto ") + codigo + QLatin1Char(' ') + error);
    else
        cache_.impuestos.insert(codigo.trimmed(), {tasa, tipo});
}

bool TfrmImportaFarmacias::ExisteCategoria(const QString& definicion, const QString& codigo, QString* promocion)
{
    LeeCache();
    const auto it = cache_.categorias.constFind(definicion + QLatin1Char('|') + codigo);
    if (it == cache_.categorias.cend())
        return false;
    if (promocion)
        *promocion = *it;
    return true;
}

bool TfrmImportaFarmacias::AltaCategoria(const QString& definicion, const QString& iva, QString& codigo,
                                         const QString& ieps)
{
    codigo = codigo.trimmed();
    if (codigo.isEmpty())
        return true;
    RenglonMayorista& r = Renglon;
    const TMayorista m = Layout();
    QString descripcion;
    if (definicion == QLatin1String("1")) {
        descripcion = QStringLiteral("IVA=") + Tasa(r.tasaIva) + QLatin1Char('%');
        if (!ieps.trimmed().isEmpty())
            descripcion += QStringLiteral("  IEPS=") + Tasa(r.tasaIeps) + QLatin1Char('%');
    } else if (definicion == QLatin1String("2")) {
        descripcion = DescripcionFamilia(m, codigo);
        codigo = descripcion.left(3).trimmed();
    } else {
        const bool controlado = m == TMayorista::Rama     ? codigo == QLatin1String("C")
                                : m == TMayorista::Fanasa ? codigo == QLatin1String("2") || codigo == QLatin1String("3")
                                                          : !codigo.isEmpty();
        descripcion = controlado ? QStringLiteral("CONTROLADO") : QStringLiteral("NO CONTROLADO");
        codigo = controlado ? QStringLiteral("CON") : QStringLiteral("NOC");
    }
    QString promocion;
    bool ok = true;
    if (!ExisteCategoria(definicion, codigo, &promocion)) {
        QString error;
        ok = Ejecuta(QStringLiteral("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, "
                                    "cod_promocion, cod_iva, cod_ieps, requiere_clave, cuenta_poliza_ventas, "
                                    "cuenta_ingresos, cuenta_compras, comision, considerar_factura_fin_dia) "
                                    "values (?, ?, ?, '', ?, ?, 'S', '', '', '', 0, 'S')"),
                     {definicion, codigo, descripcion.trimmed(), iva, ieps}, error);
        if (!ok)
            AgregaError(QStringLiteral("Alta Categoria: ") + definicion + QLatin1Char(' ') + codigo + QLatin1Char(' ')
                        + error);
        else
            cache_.categorias.insert(definicion + QLatin1Char('|') + codigo, QString());
        promocion.clear();
    }
    if (definicion == QLatin1String("1") && !(!r.promocion.isEmpty() && codigo == r.departamentoAnterior))
        r.promocion = promocion;
    return ok;
}

bool TfrmImportaFarmacias::ValidaArticulo()
{
    const RenglonMayorista& r = Renglon;
    const QString a = QStringLiteral("Articulo ") + r.articulo;
    QString falla;
    if (r.codigoIva.isEmpty())
        falla = a + QStringLiteral(" sin Impuesto");
    else if (r.categorias[0].isEmpty())
        falla = a + QStringLiteral(" sin Departamento");
    else if (!ExisteCategoria(QStringLiteral("1"), r.categorias[0]))
        falla = a + QStringLiteral(" Departamento ") + r.categorias[0] + QStringLiteral(" no existe");
    else if (!r.barras.isEmpty() && (!r.subcategoria1.isEmpty() || !r.subcategoria2.isEmpty()))
        falla = a + QStringLiteral(" tiene atributos y codigo barras");
    else if (DMCorvanta && cache_.hayExcepciones
             && !DMCorvanta->ArticuloSinExcepcion(QString(), Fila.provedor, r.categorias[0], r.categorias[1],
                                                  r.categorias[2], r.categorias[3], r.categorias[4], r.categorias[5]))
        falla = QStringLiteral("Una de las categorias del articulo ") + r.articulo
                + QStringLiteral(" esta programada para no importarse");
    AgregaError(falla);
    return falla.isEmpty();
}

double TfrmImportaFarmacias::LeeCostoProveedor(double costo)
{
    if (Fila.aplicaDescuento.trimmed().toUpper() == QLatin1String("N"))
        return costo;
    double descuento = 0, factor = 1;
    // the categories an earlier line of the file gave the article are not written yet
    const TMaestroDiferido* d = Activo(Fila.afectaClasificacion) ? MaestroDiferido(Renglon.articulo) : nullptr;
    if (d)
        DescuentoProveedor(Fila.provedor, d->categorias, descuento, factor);
    else
        DescuentoProveedor(Fila.provedor, Renglon.articulo, descuento, factor);
    return RedondeaDecimales(General("decimales").toInt(), costo * factor);
}

bool TfrmImportaFarmacias::GrabaArticulo(bool existente)
{
    const RenglonMayorista& r = Renglon;
    const bool clasifica = Activo(Fila.afectaClasificacion), describe = Activo(Fila.afectaDescripcion);
    const bool enLinea = Activo(Fila.afectaPreciosEnLinea), ultimo = Activo(Fila.afectaCostoUltimo),
               medio = Activo(Fila.afectaCostoMedio);
    movimientos::Transaccion t(Con());
    QString error;
    bool ok = t.Inicia(error);
    auto articulo = [&](bool paso) {
        if (!paso && error.indexOf(QLatin1String("Actualización de articulo: ")) != 0)
            error = QStringLiteral("Actualización de articulo: ") + r.articulo + QStringLiteral(": ") + error;
        return paso;
    };
    // 1. master row: a row already here is written with the file's other
    // rows at its end (a till marks it when it sells)
    if (ok && existente && (clasifica || describe)) {
        DifiereMaestro(r);
    } else if (ok && !existente) {
        ok = articulo(Ejecuta(
            QStringLiteral("insert into articulos_maestro (cod_articulo, cod_alterno, descripcion_corta, descripcion_larga, "
                           "cod_provedor, cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6, cod_subcate1, "
                           "cod_subcate2, cod_iva, cod_ieps, inventariable, cobro_minimo, moneda, usa_bascula, "
                           "donde_se_vende, tiene_componentes, aparta_paga_todo, pide_observaciones, dias_entrega, "
                           "factor_unidades, recicla_existencia, cod_impresora, udes_entrada, udes_salida, "
                           "factor_udes_entrada, traspasable, pide_numero_serie, impide_venta_bajo_costo, puntos_otorga, "
                           "modificado, aplica_descuento_clientes, activo, observaciones) values (?, '', ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, '', '', ?, ?, 'S', 0, '', 'N', 'A', 'N', 'N', 'N', 0, 0, 'N', '', '', '', 0, 'S', "
                           "'N', 'N', 0, 'S', 'N', 'S', '')"),
            {r.articulo, r.descripcionCorta, r.descripcionLarga, Fila.provedor, r.categorias[0], r.categorias[1],
             r.categorias[2], r.categorias[3], r.categorias[4], r.categorias[5], r.codigoIva, r.codigoIeps},
            error));
    }
    // 2. the branch's stock row
    if (ok) {
        QVariantList f;
        if (r.filaExistencia)
            f << *r.filaExistencia;
        else
            ok = articulo(Lee(QStringLiteral("select cod_articulo from articulos_existencias where cod_articulo = ? and "
                                             "cod_atributo1 = '' and cod_atributo2 = '' and sucursal = ?"),
                              {r.articulo, gSucursal}, f, error));
        if (ok && !f.isEmpty() && (!r.filaExistencia || *r.filaExistencia)) {
            movimientos::TCostosFila costos;
            if (enLinea)
                costos.precioVenta = r.precioNuevo;
            if (ultimo)
                costos.costoUltimaEntrada = r.costoUltimo;
            if (medio)
                costos.costoPromedio = r.costoPromedio;
            costos.promocion = r.promocion;
            // written with the file's other rows at its end
            DifiereCostos(r.articulo, costos);
        } else if (ok) {
            const QDateTime nunca(QDate(1900, 1, 1), QTime(0, 0));
            ok = articulo(Ejecuta(
                QStringLiteral("insert into articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, sucursal, "
                               "cod_barras, existencia, piezas_por_empaque, fecha_hora_actualizacion, fecha_ultima_entrada, "
                               "fecha_ultima_salida, fecha_inv_inicial, inventario_inicial, costo_ultima_entrada, "
                               "costo_promedio, costo_promedio_inicial, costo_reposicion, precio_venta, cod_promocion, "
                               "minimo, maximo, reorden, loc_fisica1, loc_fisica2, cod_promocion_fija) values (?, '', '', "
                               "?, ?, 0, 1, ?, ?, ?, ?, 0, ?, ?, 0, 0, ?, ?, 0, 0, 0, '', '', '')"),
                {r.articulo, gSucursal, r.articulo, nunca, ultimo ? QDateTime(FechaProceso, QTime(0, 0)) : nunca, nunca,
                 nunca, ultimo ? r.costoUltimo : 0.0, medio ? r.costoPromedio : 0.0, enLinea ? r.precioNuevo : 0.0,
                 r.promocion},
                error));
        }
    }
    // 3. the supplier's cost
    if (ok && Activo(Fila.afectaCostoProvedor))
        ok = ActualizaCostoProveedor(Fila.provedor, r.costoProveedor, error);
    // 4. the price-change document
    const bool encabezado = cache_.encabezadoCambios;
    if (ok && Activo(Fila.generaCambioPrecios))
        ok = GeneraCambioPrecio(r.precioAnterior, r.precioNuevo, error);
    if (ok)
        ok = t.Confirma(error);
    if (!ok) {
        t.Deshace();
        cache_.encabezadoCambios = encabezado;   // a header written by this line is gone
        // what the line wrote before it failed stays in the file's
        // transaction: the file is refused
        if (!lineaRechazada_)
            error = FallaServidor(error, QStringLiteral("articulo ") + r.articulo);
        AgregaError(error);
        return false;
    }
    if (cache_.codigosLeidos && Activo(Fila.afectaCostoProvedor) && !Fila.provedor.trimmed().isEmpty())
        AnotaCodigoProveedor(r.articulo, r.codigoProveedor.trimmed());
    ++LineasActualizadas;
    return true;
}

bool TfrmImportaFarmacias::Upserta(const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                                   const QStringList& actualiza, const QVariantList& valoresActualiza,
                                   const QStringList& llave, const QVariantList& valoresLlave, QString& error)
{
    const data::Kind tipo = Con().DatabaseKind();
    QStringList marcas, asigna, condicion;
    for (int i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral("?");
    for (const QString& c : actualiza)
        asigna << c + QStringLiteral(" = ?");
    for (const QString& c : llave)
        condicion << c + QStringLiteral(" = ?");
    const QString inserta = QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "))
                            + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString sql = data::dialect::Upsert(tipo, tabla, inserta, asigna.join(QStringLiteral(", ")),
                                              condicion.join(QStringLiteral(" and ")));
    // the values in the order their marks stand in each kind's form
    const QVariantList v = data::dialect::PickValue<QVariantList>(
        tipo, valoresLlave + valoresActualiza + valoresLlave + valores, valores + valoresActualiza);
    return Ejecuta(sql, v, error);
}

bool TfrmImportaFarmacias::ActualizaCostoProveedor(const QString& provedor, double costo, QString& error)
{
    if (provedor.trimmed().isEmpty())
        return true;
    const RenglonMayorista& r = Renglon;
    QString e;
    if (Upserta(QStringLiteral("provedores_costos"),
                {QStringLiteral("cod_articulo_base"), QStringLiteral("cod_provedor"), QStringLiteral("ultimo_costo"),
                 QStringLiteral("cod_articulo_provedor"), QStringLiteral("estatus")},
                {r.articulo, provedor, costo, r.codigoProveedor, QStringLiteral("N")},
                {QStringLiteral("ultimo_costo"), QStringLiteral("cod_articulo_provedor")}, {costo, r.codigoProveedor},
                {QStringLiteral("cod_articulo_base"), QStringLiteral("cod_provedor")}, {r.articulo, provedor}, e))
        return true;
    error = (r.filaExistencia.value_or(true) ? QStringLiteral("Actualiza Provedores costos: ")
                                             : QStringLiteral("Agrega Provedores costos: "))
            + e;
    return false;
}

bool TfrmImportaFarmacias::GeneraCambioPrecio(double anterior, double nuevo, QString& error)
{
    if (anterior == nuevo)
        return true;
    RenglonMayorista& r = Renglon;
    const QDateTime fecha(FechaProceso, QTime(0, 0));
    QVariantList f;
    if (!cache_.encabezadoCambios
        && !Lee(QStringLiteral("select estatus_costos from cambios_costos_maestro where sucursal = ? and fecha_cambio = ? "
                               "and cod_provedor = ?"),
                {gSucursal, fecha, Fila.provedor}, f, error))
        return false;
    if (!cache_.encabezadoCambios && f.isEmpty()
        && !Ejecuta(QStringLiteral("insert into cambios_costos_maestro (sucursal, fecha_cambio, cod_provedor, "
                                   "estatus_costos, estatus_precios) values (?, ?, ?, 'P', ?)"),
                    {gSucursal, fecha, Fila.provedor,
                     Activo(Fila.afectaPreciosEnLinea) ? QStringLiteral("A") : QStringLiteral("P")},
                    error))
        return false;
    QString promocion, e;
    RangoPromocion(nuevo, promocion, e);
    if (!e.isEmpty()) {
        error = e;
        return false;
    }
    if (!promocion.isEmpty())
        r.promocion = promocion;
    const QVariantList llave{gSucursal, fecha, Fila.provedor, r.articulo};
    const bool ok = Upserta(
        QStringLiteral("cambios_costos_detalle"),
        {QStringLiteral("sucursal"), QStringLiteral("fecha_cambio"), QStringLiteral("cod_provedor"), QStringLiteral("cod_articulo"),
         QStringLiteral("cod_atributo1"), QStringLiteral("cod_atributo2"), QStringLiteral("num_grupo_clientes"),
         QStringLiteral("num_cliente"), QStringLiteral("suc_cliente"), QStringLiteral("cantidad_minima"),
         QStringLiteral("cantidad_maxima"), QStringLiteral("nuevo_costo_actualizacion"), QStringLiteral("nuevo_precio_venta"),
         QStringLiteral("costo_anterior"), QStringLiteral("precio_anterior"), QStringLiteral("cod_promocion"),
         QStringLiteral("ptje_utilidad")},
        QVariantList(llave) << QString() << QString() << 0 << 0 << QString() << 0.0 << 0.0 << 0.0 << nuevo << 0.0
                            << anterior << r.promocion << 0.0,
        {QStringLiteral("precio_anterior"), QStringLiteral("nuevo_precio_venta"), QStringLiteral("cod_promocion")},
        {anterior, nuevo, r.promocion},
        {QStringLiteral("sucursal"), QStringLiteral("fecha_cambio"), QStringLiteral("cod_provedor"), QStringLiteral("cod_articulo"),
         QStringLiteral("cod_atributo1"), QStringLiteral("cod_atributo2"), QStringLiteral("num_grupo_clientes"),
         QStringLiteral("num_cliente"), QStringLiteral("suc_cliente"), QStringLiteral("cantidad_minima")},
        QVariantList(llave) << QString() << QString() << 0 << 0 << QString() << 0.0, e);
    if (!ok) {
        error = QStringLiteral("Cambios precios: ") + e;
        return false;
    }
    cache_.encabezadoCambios = true;
    if (AvisoCambioPrecios.isEmpty())
        AvisoCambioPrecios = QStringLiteral("El proceso genero un cambio de precios para el dia ")
                             + FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha);
    return true;
}

void TfrmImportaFarmacias::BajaCostoProveedor(const QString& provedor)
{
    const RenglonMayorista& r = Renglon;
    if (r.existencia != 0) {
        AgregaError(QStringLiteral("Articulo ") + r.articulo
                    + QStringLiteral(" con existencia diferente de 0 no se puede eliminar"));
        return;
    }
    QString error;
    if (Ejecuta(QStringLiteral("delete from provedores_costos where cod_provedor = ? and cod_articulo_base = ?"),
                {provedor, r.articulo}, error)) {
        if (cache_.codigosLeidos && provedor == Fila.provedor)
            AnotaCodigoProveedor(r.articulo, QString(), true);
    } else {
        AgregaError(QStringLiteral("No se elimino de provedores costos el Articulo ") + r.articulo
                    + QStringLiteral(" proveedor ") + provedor);
    }
}
