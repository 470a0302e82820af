#include "pos/invoices/CvnReporteDocumento.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOpera.h"
#include "core/startup/CvnTipos.h"
#include "core/util/CvnFormato.h"
#include "platform/data/Query.h"

namespace documento_grafico {

namespace {

QString Cantidad(double valor)
{
    QString texto;
    DMComun->FormateaCantidad(texto, valor);
    return texto.trimmed();
}

} // namespace

QStringList InformacionLinea(const report::PrintContext& ctx)
{
    QStringList info;
    const QString observaciones = ctx.Value(QStringLiteral("Observaciones")).toString();
    if (!observaciones.isEmpty())
        info << observaciones;
    QString partes;
    if (DMComun->EsPerfil002()) {
        const double ptjeIeps = ctx.Value(QStringLiteral("PtjeIeps")).toDouble();
        if (ptjeIeps > 0) {
            if (BuscaImpuesto(ctx.Value(QStringLiteral("cod_ieps")).toString()))
                partes += DMComun->DataImpuestos->FieldByName("descripcion").AsString() + " ";
            else
                partes += "IEPS " + Cantidad(ptjeIeps) + "% ";
        }
        if (BuscaImpuesto(ctx.Value(QStringLiteral("cod_iva")).toString()))
            partes += DMComun->DataImpuestos->FieldByName("descripcion").AsString();
        else
            partes += " IVA " + Cantidad(ctx.Value(QStringLiteral("PtjeIva")).toDouble()) + "%";
    }
    const double d1 = ctx.Value(QStringLiteral("Descuento1")).toDouble();
    const double d2 = ctx.Value(QStringLiteral("Descuento2")).toDouble();
    const double valor = ctx.Value(QStringLiteral("ValorDescuentos")).toDouble();
    if (d1 > 0)
        partes += "  Desc1: " + Cantidad(d1) + "%";
    if (d2 > 0)
        partes += "  Desc2: " + Cantidad(d2) + "%";
    if (valor != 0)
        partes += "  Total Descuento: " + FormateaNumero(gFormatoMoneda, -valor).trimmed();
    if (!partes.isEmpty())
        info << partes;
    return info;
}

void PaginaCarta(report::Report& r)
{
    r.page.paperWidth = 816;
    r.page.paperHeight = 1056;
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = 10 / 25.4 * 96;
}

} // namespace documento_grafico
