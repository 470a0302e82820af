// The prices and costs a wholesaler's file gives the stock rows already
// here: kept as the lines go and written in one statement just before the
// file's commit. The file stays one transaction (whole or refused; a crash
// half-way leaves nothing of it), but the rows a till sells from are locked
// for that one statement, not for the whole file.
#include <QStringList>

#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace {

const QString kTablaCostos = QStringLiteral("cvn_costos_archivo");
constexpr int kFilasPorInsercion = 500;

QString Llave(const QString& articulo) { return articulo.trimmed().toUpper(); }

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
    const QString llave = Llave(articulo);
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
    const auto it = diferidos_.constFind(Llave(r.articulo));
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
            // a deadlock has undone the whole transaction: nothing is to be written after it
            if (c.LastErrorCode() == 1213 || c.LastErrorCode() == 1205) {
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
