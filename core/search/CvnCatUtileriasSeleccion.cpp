#include "core/search/CvnCatUtilerias.h"

#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnConsulta.h"
#include "core/search/CvnCatUtileriasInterno.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Query.h"

using namespace catutilerias;

// ---------------------------------------------------------------------------
// Typed codes through the search dialogs

void SeleccionaArticulo(const QString& texto, QString& resultado)
{
    QString codigo;
    ObtienePalabra(texto, QStringLiteral(" "), 1, codigo);
    if (BuscaArticulo(false, codigo))
        resultado = codigo + QStringLiteral("  ") +
                    DMComun->DataArticulos->FieldByName("descripcion_larga").AsString();
    else
        resultado = texto;
}

namespace {

void SeleccionaEnCatalogo(int columna, const QString& definicion, const QString& titulo,
                          const QString& tabla, const QString& texto, QString& resultado)
{
    QString codigo, descripcion;
    ObtienePalabra(texto, QStringLiteral(" "), 1, codigo);
    if (BuscaCatalogo(columna, definicion, QString(), titulo, tabla, codigo, descripcion))
        resultado = codigo + QLatin1Char(' ') + descripcion + QLatin1Char(' ');
    else
        resultado = texto;
}

} // namespace

void SeleccionaCliente(const QString& texto, QString& resultado)
{
    SeleccionaEnCatalogo(gIndiceBusquedaInicialClientes, QString(), QStringLiteral("Clientes"),
                         QStringLiteral("clientes"), texto, resultado);
}

void SeleccionaProveedor(const QString& texto, QString& resultado)
{
    SeleccionaEnCatalogo(0, QString(), QStringLiteral("Proveedores"),
                         QStringLiteral("provedores_maestro"), texto, resultado);
}

void SeleccionaCategoria(int columnaInicial, const QString& definicion, const QString& texto,
                         const QString& titulo, QString& resultado)
{
    SeleccionaEnCatalogo(columnaInicial, definicion, titulo, QStringLiteral("categorias_maestro"),
                         texto, resultado);
}

void SeleccionaPedido(int tipoFecha, bool porId, const QString& texto, const QDate& fechaDesde,
                      const QDate& fechaHasta, QString& resultado)
{
    QString inicial, clave, descripcion;
    ObtienePalabra(texto, QStringLiteral(" "), 1, inicial);
    if (ConsultaPedidos(tipoFecha, porId, inicial, fechaDesde, fechaHasta, clave, descripcion))
        resultado = clave + QStringLiteral("  ");
    else
        resultado = texto;
}
