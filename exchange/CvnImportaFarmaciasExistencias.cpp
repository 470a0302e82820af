// What a wholesaler's file gives the rows a till writes when it sells: the
// prices and costs of the stock rows already here and the master rows of
// articles already here, kept as the lines go and written, a table in one
// statement, just before the file's commit, the stock rows first as a till
// writes them (so neither waits for the other's next row). The file stays
// one transaction (whole or refused; a crash half-way leaves nothing of
// it), but the rows a till writes are locked for those statements, not for
// the whole file.
#include <QStringList>

#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/DialectLotes.h"
#include "platform/data/Sql.h"

namespace {

const QString kTablaCostos = QStringLiteral("cvn_costos_archivo");
const QString kTablaMaestros = QStringLiteral("cvn_maestros_archivo");
constexpr int kFilasPorInsercion = 500;

template <class T>
void Sobre(std::optional<T>& destino, const std::optional<T>& valor)
{
    if (valor)
        destino = valor;
}

QString Literal(const std::optional<double>& v) { return v ? data::Quote(*v) : QStringLiteral("NULL"); }
QString Literal(const std::optional<QString>& v) { return v ? data::Quote(*v) : QStringLiteral("NULL"); }

} // namespace

void TfrmImportaFarmacias::DifiereCostos(const QString& articulo, const movimientos::TCostosFila& costos)
{
    const QString llave = data::dialect::CollationKey(Con().DatabaseKind(), articulo);
    auto it = diferidos_.find(llave);
    if (it == diferidos_.end()) {
        ordenDiferidos_ << llave;
        it = diferidos_.insert(llave, {articulo.trimmed(), {}, 0});
    }
    movimientos::TCostosFila& c = it->costos;
    Sobre(c.precioVenta, costos.precioVenta);
    Sobre(c.costoUltimaEntrada, costos.costoUltimaEntrada);
    Sobre(c.costoPromedio, costos.costoPromedio);
    Sobre(c.costoReposicion, costos.costoReposicion);
    Sobre(c.promocion, costos.promocion);
    it->linea = std::max(LineasLeidas, 1);
}

void TfrmImportaFarmacias::LeeCostosDiferidos(RenglonMayorista& r) const
{
    const auto it = diferidos_.constFind(data::dialect::CollationKey(Con().DatabaseKind(), r.articulo));
    if (it == diferidos_.cend())
        return;
    const movimientos::TCostosFila& c = it->costos;
    if (c.precioVenta)
        r.precioAnterior = *c.precioVenta;
    if (c.costoUltimaEntrada)
        r.costoUltimo = *c.costoUltimaEntrada;
    if (c.costoPromedio)
        r.costoPromedio = *c.costoPromedio;
    if (c.promocion)
        r.promocion = c.promocion->trimmed();
}

bool TfrmImportaFarmacias::AplicaCostosDiferidos(QString& error)
{
    if (ordenDiferidos_.isEmpty())
        return true;
    data::Connection& c = Con();
    const data::Kind k = c.DatabaseKind();
    const QString t = data::dialect::TemporaryTable(k, kTablaCostos);
    const auto numero = [k](const char* columna) {
        return QLatin1String(columna) + (" " + data::dialect::DoubleType(k)) + " NULL";
    };
    // the columns some line gave: the others are left as they are
    bool precio = false, ultimo = false, medio = false, reposicion = false, promocion = false;
    for (const QString& llave : std::as_const(ordenDiferidos_)) {
        const movimientos::TCostosFila& f = diferidos_[llave].costos;
        precio = precio || f.precioVenta.has_value();
        ultimo = ultimo || f.costoUltimaEntrada.has_value();
        medio = medio || f.costoPromedio.has_value();
        reposicion = reposicion || f.costoReposicion.has_value();
        promocion = promocion || f.promocion.has_value();
    }
    QStringList asigna;
    const auto columna = [&asigna](bool dada, const char* nombre) {
        if (dada)
            asigna << QStringLiteral("ae.%1 = coalesce(t.%1, ae.%1)").arg(QLatin1String(nombre));
    };
    columna(precio, "precio_venta");
    columna(ultimo, "costo_ultima_entrada");
    columna(medio, "costo_promedio");
    columna(reposicion, "costo_reposicion");
    columna(promocion, "cod_promocion");

    bool rapido = !asigna.isEmpty();
    QStringList sentencias{
        data::dialect::DropTemporaryTableIfExists(k, kTablaCostos),
        data::dialect::CreateTemporaryTable(
            k, kTablaCostos,
            "cod_articulo " + data::dialect::WorkTextColumn(k, 60) + " NOT NULL, " + numero("precio_venta") + ", " +
                numero("costo_ultima_entrada") + ", " + numero("costo_promedio") + ", " +
                numero("costo_reposicion") + ", cod_promocion " + data::dialect::WorkTextColumn(k, 60) +
                " NULL, PRIMARY KEY (cod_articulo)")};
    QStringList filas;
    for (qsizetype i = 0; i < ordenDiferidos_.size(); ++i) {
        const TCostosDiferidos& d = diferidos_[ordenDiferidos_[i]];
        filas << "(" + data::Quote(d.articulo) + "," + Literal(d.costos.precioVenta) + "," +
                     Literal(d.costos.costoUltimaEntrada) + "," + Literal(d.costos.costoPromedio) + "," +
                     Literal(d.costos.costoReposicion) + "," + Literal(d.costos.promocion) + ")";
        if (filas.size() == kFilasPorInsercion || i == ordenDiferidos_.size() - 1) {
            sentencias << "insert into " + t +
                              " (cod_articulo, precio_venta, costo_ultima_entrada, costo_promedio, "
                              "costo_reposicion, cod_promocion) values " + filas.join(',');
            filas.clear();
        }
    }
    const QString une = " ae.cod_articulo = t.cod_articulo and ae.sucursal = " + data::Quote(gSucursal);
    sentencias << data::dialect::Pick(
        k, "update ae set " + asigna.join(", ") + " from articulos_existencias ae, " + t + " t where" + une,
        "update articulos_existencias ae, " + t + " t set " + asigna.join(", ") + " where" + une);
    for (const QString& sql : std::as_const(sentencias)) {
        if (!rapido)
            break;
        if (!c.Execute(sql)) {
            // the server undid the whole transaction (a deadlock): nothing is to be written after it
            if (c.TransactionLost()) {
                const int leidas = LineasLeidas;
                LineasLeidas = diferidos_[ordenDiferidos_.first()].linea;
                error = FallaServidor(c.LastError(), sql);
                LineasLeidas = leidas;
                return false;
            }
            rapido = false;
        }
    }
    c.Execute(data::dialect::DropTemporaryTableIfExists(k, kTablaCostos));
    if (!rapido) {
        // one by one, in the file's order: the row the server refuses names its line
        const int leidas = LineasLeidas;
        for (const QString& llave : std::as_const(ordenDiferidos_)) {
            const TCostosDiferidos& d = diferidos_[llave];
            LineasLeidas = d.linea;
            const auto ejecuta = [this](const QString& sql, const QVariantList& valores, QString& e) {
                return Ejecuta(sql, valores, e);
            };
            if (!movimientos::FijaCostosArchivo(ejecuta, gSucursal, d.articulo, d.costos, error)) {
                error = QStringLiteral("Actualización de articulo: ") + d.articulo + QStringLiteral(": ") + error;
                AgregaError(error);
                LineasLeidas = leidas;
                return false;
            }
        }
        LineasLeidas = leidas;
    }
    ordenDiferidos_.clear();
    diferidos_.clear();
    return true;
}

void TfrmImportaFarmacias::DifiereMaestro(const RenglonMayorista& r)
{
    const QString llave = data::dialect::CollationKey(Con().DatabaseKind(), r.articulo);
    auto it = maestros_.find(llave);
    if (it == maestros_.end()) {
        ordenMaestros_ << llave;
        it = maestros_.insert(llave, {});
    }
    // every line of the run sets the same columns: the last line's stay, as
    // its own update left them
    TMaestroDiferido& d = *it;
    d.articulo = r.articulo;
    for (int i = 0; i < 6; ++i)
        d.categorias[i] = r.categorias[i];
    d.subcategoria1 = r.subcategoria1;
    d.subcategoria2 = r.subcategoria2;
    d.codigoIva = r.codigoIva;
    d.codigoIeps = r.codigoIeps;
    d.descripcionCorta = r.descripcionCorta;
    d.descripcionLarga = r.descripcionLarga;
    d.linea = std::max(LineasLeidas, 1);
}

const TfrmImportaFarmacias::TMaestroDiferido* TfrmImportaFarmacias::MaestroDiferido(const QString& articulo) const
{
    if (maestros_.isEmpty())
        return nullptr;
    const auto it = maestros_.constFind(data::dialect::CollationKey(Con().DatabaseKind(), articulo));
    return it == maestros_.cend() ? nullptr : &*it;
}

void TfrmImportaFarmacias::LeeMaestroDiferido(RenglonMayorista& r) const
{
    // only the classification is read back; a run that does not set it left
    // the row's as they were read
    const TMaestroDiferido* d = Activo(Fila.afectaClasificacion) ? MaestroDiferido(r.articulo) : nullptr;
    if (!d)
        return;
    for (int i = 0; i < 6; ++i)
        r.categorias[i] = d->categorias[i].trimmed();
    r.subcategoria1 = d->subcategoria1.trimmed();
    r.subcategoria2 = d->subcategoria2.trimmed();
    r.codigoIva = d->codigoIva.trimmed();
    r.codigoIeps = d->codigoIeps.trimmed();
}

void TfrmImportaFarmacias::ColumnasMaestro(const TMaestroDiferido& d, QStringList& columnas,
                                           QVariantList& valores) const
{
    columnas.clear();
    valores.clear();
    if (Activo(Fila.afectaClasificacion)) {
        columnas << QStringLiteral("cod_provedor");
        valores << Fila.provedor;
        for (int i = 0; i < 6; ++i) {
            columnas << QStringLiteral("cod_cate%1").arg(i + 1);
            valores << d.categorias[i];
        }
        columnas << QStringLiteral("cod_subcate1") << QStringLiteral("cod_subcate2") << QStringLiteral("cod_iva")
                 << QStringLiteral("cod_ieps");
        valores << d.subcategoria1 << d.subcategoria2 << d.codigoIva << d.codigoIeps;
    }
    if (Activo(Fila.afectaDescripcion)) {
        columnas << QStringLiteral("descripcion_corta") << QStringLiteral("descripcion_larga");
        valores << d.descripcionCorta << d.descripcionLarga;
    }
}

bool TfrmImportaFarmacias::AplicaMaestrosDiferidos(QString& error)
{
    if (ordenMaestros_.isEmpty())
        return true;
    data::Connection& c = Con();
    const data::Kind k = c.DatabaseKind();
    QStringList columnas;
    QVariantList valores;
    ColumnasMaestro(maestros_[ordenMaestros_.first()], columnas, valores);
    const QString articulos = QStringLiteral("articulos_maestro");
    const QStringList llave{QStringLiteral("cod_articulo")};
    // the row is marked changed for the next export, as a till does
    columnas << QStringLiteral("modificado");
    // the temporary table takes the master's columns, types and collations:
    // a value it refuses the master would refuse
    QStringList sentencias{data::dialect::DropTemporaryTableIfExists(k, kTablaMaestros),
                           data::dialect::CreateTemporaryTableOf(k, kTablaMaestros, articulos, llave + columnas, llave)};
    QStringList filas;
    for (qsizetype i = 0; i < ordenMaestros_.size(); ++i) {
        const TMaestroDiferido& d = maestros_[ordenMaestros_[i]];
        QStringList columnasFila;
        ColumnasMaestro(d, columnasFila, valores);
        QStringList literales{data::Quote(d.articulo)};
        for (const QVariant& v : std::as_const(valores))
            literales << data::Quote(v.toString());
        literales << QStringLiteral("'S'");
        filas << QLatin1Char('(') + literales.join(QLatin1Char(',')) + QLatin1Char(')');
        if (filas.size() == kFilasPorInsercion || i == ordenMaestros_.size() - 1) {
            sentencias << QStringLiteral("insert into ") + data::dialect::TemporaryTable(k, kTablaMaestros)
                              + QStringLiteral(" (") + (llave + columnas).join(QStringLiteral(", "))
                              + QStringLiteral(") values ") + filas.join(QLatin1Char(','));
            filas.clear();
        }
    }
    sentencias << data::dialect::UpdateFromTemporary(k, articulos, kTablaMaestros, llave, columnas);
    bool rapido = true;
    for (const QString& sql : std::as_const(sentencias)) {
        if (c.Execute(sql))
            continue;
        // the server undid the whole transaction (a deadlock): nothing is to be written after it
        if (c.TransactionLost()) {
            const int leidas = LineasLeidas;
            LineasLeidas = maestros_[ordenMaestros_.first()].linea;
            error = FallaServidor(c.LastError(), sql);
            LineasLeidas = leidas;
            return false;
        }
        rapido = false;
        break;
    }
    c.Execute(data::dialect::DropTemporaryTableIfExists(k, kTablaMaestros));
    if (!rapido) {
        // one by one, in the file's order: the row the server refuses names its line
        const int leidas = LineasLeidas;
        for (const QString& llaveFila : std::as_const(ordenMaestros_)) {
            const TMaestroDiferido& d = maestros_[llaveFila];
            LineasLeidas = d.linea;
            ColumnasMaestro(d, columnas, valores);
            valores << d.articulo;
            QStringList asigna;
            for (const QString& columna : std::as_const(columnas))
                asigna << columna + QStringLiteral(" = ?");
            asigna << QStringLiteral("modificado = 'S'");
            if (!Ejecuta(QStringLiteral("update articulos_maestro set ") + asigna.join(QStringLiteral(", "))
                             + QStringLiteral(" where cod_articulo = ?"),
                         valores, error)) {
                error = QStringLiteral("Actualización de articulo: ") + d.articulo + QStringLiteral(": ") + error;
                AgregaError(error);
                LineasLeidas = leidas;
                return false;
            }
        }
        LineasLeidas = leidas;
    }
    ordenMaestros_.clear();
    maestros_.clear();
    return true;
}
