/*
 * Works out the sale price, margin and cost column that stock reports show, and connects the stock
 * engine to a report window. PrecioReporte reads the article's stock row and then the attribute
 * row through LeeFila, and hands the promotion codes found to AplicaPromocion, which lowers the
 * price with PrecioPromocion. CalculaExistencias reads the window's Procesando flag to know when
 * to stop, so a TProceso has to be alive on the same window while it runs.
 */
#include "reports/CvnPiezasExistencias.h"

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMComunPromociones.h"
#include "core/datamodule/CvnDMOperaPromociones.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"

namespace reportes {

QString ColumnaCosto(int opcion)
{
    return opcion == 1 ? QStringLiteral("costo_ultima_entrada") : QStringLiteral("costo_promedio");
}

double PorcentajeUtilidad(double precio, double costo)
{
    return precio > 0 ? (precio - costo) / precio * 100 : 0;
}

// Price 200 with 10 % and 30 off gives 180, then 150. With 100 % the first step gives 0, so 200 is
// restored and only the 30 is taken off, leaving 170.
double PrecioPromocion(double precio, double porcentaje, double importe)
{
    double conPorcentaje = (1 - porcentaje / 100) * precio;
    if (conPorcentaje <= 0)
        conPorcentaje = precio;
    const double conImporte = conPorcentaje - importe;
    return conImporte <= 0 ? conPorcentaje : conImporte;
}

namespace {

struct TFilaPrecio {
    bool hay = false;
    double precio = 0;
    QString promocion, promocionFija;
};

// A missing row still counts as success and leaves fila at its defaults; only a statement that
// fails to open returns false. The codes are trimmed because the caller tests them with isEmpty,
// and a padded blank would pass for a promotion.
bool LeeFila(data::Query& q, const QString& articulo, const QString& atributo1,
             const QString& atributo2, const QString& sucursal, TFilaPrecio& fila, QString* error)
{
    q.SetSQL(" select * from articulos_existencias where cod_articulo=" + data::Quote(articulo) +
             " and cod_atributo1=" + data::Quote(atributo1) + " and cod_atributo2=" +
             data::Quote(atributo2) + " and sucursal=" + data::Quote(sucursal));
    if (!q.Open()) {
        if (error)
            *error = q.LastError();
        return false;
    }
    fila.hay = !q.IsEmpty();
    if (fila.hay) {
        fila.precio = q.FieldByName("precio_venta").AsFloat();
        fila.promocion = q.FieldByName("cod_promocion").AsString().trimmed();
        fila.promocionFija = q.FieldByName("cod_promocion_fija").AsString().trimmed();
    }
    q.Close();
    return true;
}

// The promotion's price when it is in force; the price unchanged otherwise.
bool AplicaPromocion(data::Query& q, const QString& codigo, const QDateTime& ahora, double& precio,
                     QString* error)
{
    q.SetSQL("select * from promociones where cod_promocion=" + data::Quote(codigo));
    if (!q.Open()) {
        if (error)
            *error = q.LastError();
        return false;
    }
    // False covers an absent promotion, one out of force and a price below the minimum, as well as
    // a failed query. In all of them precio is untouched, so the caller can go on to another code.
    bool aplicada = false;
    if (!q.IsEmpty()) {
        TPromocionEvaluada p;
        p.fecha_hora_inicio = q.FieldByName("fecha_hora_inicio").AsDateTime();
        p.fecha_hora_fin = q.FieldByName("fecha_hora_fin").AsDateTime();
        p.verifica_solo_horas = q.FieldByName("verifica_solo_horas").AsString();
        // the report's rule has no weekdays
        if (PromocionVigente(p, ahora) && precio * 1 >= q.FieldByName("precio_minimo").AsFloat()) {
            precio = PrecioPromocion(precio, q.FieldByName("porcentaje").AsFloat(),
                                     q.FieldByName("importe").AsFloat());
            aplicada = true;
        }
    }
    q.Close();
    return aplicada;
}

} // namespace

double PrecioReporte(const QString& articulo, const QString& atributo1, const QString& atributo2,
                     const QString& sucursal, double precio, bool promocion,
                     const QDateTime& ahora, QString* error)
{
    // Without promotions a non-zero price is already final, so no query is run.
    if (!DMComun || (!promocion && precio != 0))
        return precio;
    data::Query q(DMComun->Conexion0());
    TFilaPrecio fila;
    if (!LeeFila(q, articulo, QString(), QString(), sucursal, fila, error))
        return precio;
    if (precio == 0)
        precio = fila.precio;
    QString codigo = fila.promocion, fijo = fila.promocionFija;
    // The attribute row overrides each code only where it has one. If the article row holds
    // promotion A and fixed F, and the attribute row holds B and a blank, the result is B and F.
    if (!atributo1.isEmpty()) {
        TFilaPrecio conAtributos;
        if (!LeeFila(q, articulo, atributo1, atributo2, sucursal, conAtributos, error))
            return precio;
        if (precio == 0)
            precio = conAtributos.precio;
        if (!conAtributos.promocion.isEmpty())
            codigo = conAtributos.promocion;
        if (!conAtributos.promocionFija.isEmpty())
            fijo = conAtributos.promocionFija;
    }
    if (!promocion)
        return precio;
    // The fixed promotion is tried only when the first did not apply, so two discounts never add
    // up.
    if (!codigo.isEmpty() && AplicaPromocion(q, codigo, ahora, precio, error))
        return precio;
    if (!fijo.isEmpty())
        AplicaPromocion(q, fijo, ahora, precio, error);
    return precio;
}

existencias::TResultado CalculaExistencias(TfrmRepBase& f, const existencias::TOpciones& o)
{
    existencias::TServicios s;
    s.conexion = DMComun ? DMComun->Conexion0() : nullptr;
    s.ejecuta = [](const QString& sql, QString& error) {
        return DMComun->EjecutaSQL(true, true, sql, error);
    };
    s.estado = [&f](int panel, const QString& texto) { f.Avance(panel, texto); };
    // The engine polls this; with Procesando still false it would be told to stop from the start.
    s.detener = [&f] { return !f.Procesando; };
    return existencias::Calcula(o, s);
}

TProceso::TProceso(TfrmRepBase& forma) : f_(forma)
{
    f_.Procesando = true;
}

// The destructor clears the flag on every way out of the scope, early returns included, so the
// window is not left marked as busy. The window must outlive this object.
TProceso::~TProceso()
{
    f_.Procesando = false;
    f_.Avance(1, QString());
    f_.Avance(2, QString());
}

QString NombreClasificacion(int procesarPor, const QString& codigo)
{
    QString nombre, mensaje;
    // Categories are numbered one above their definition: procesarPor 3 looks up definition "2".
    // The description is read only after LocalizaCategoria succeeds; otherwise the name stays
    // empty.
    if (procesarPor == 1 && DMCorvanta)
        DMCorvanta->NombreProveedor(codigo, nombre);
    else if (procesarPor >= 2 && DMComun &&
             DMComun->LocalizaCategoria(QString::number(procesarPor - 1), codigo, mensaje))
        nombre = DMComun->DataCategorias->FieldByName("descripcion").AsString();
    return nombre.trimmed();
}

QString TipoProcesarPor(const TfrmRepBase& f)
{
    return f.ProcesarPor() == 1 ? QStringLiteral("Proveedor") : f.FProcesarPor->ItemSeleccionado();
}

} // namespace reportes
