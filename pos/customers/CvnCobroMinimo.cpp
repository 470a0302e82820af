#include "pos/customers/CvnCobroMinimo.h"

#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"

namespace {

TPrecioOrden PrecioPrincipal(const TRenglonOrden& principal, int indice, double importe,
                             bool minimoEnImporte, int decimales)
{
    TPrecioOrden p;
    p.NumeroOrden = principal.NumeroOrden;
    p.Renglon = indice;
    p.CobroMinimo = principal.CobroMinimo;
    p.Cantidad = principal.Cantidad == 0 ? 1 : principal.Cantidad;
    p.Precio = importe / p.Cantidad;
    p.Minimo = minimoEnImporte;
    if (p.Precio <= 0 && principal.CobroMinimo > 0) {
        p.Precio = principal.CobroMinimo;
        p.Minimo = true;
    }
    p.Precio = RedondeaDecimales(decimales, p.Precio);
    return p;
}

} // namespace

QList<TPrecioOrden> CalculaCobroMinimo(const QList<TRenglonOrden>& renglones, bool ordenUnica,
                                       int decimales)
{
    QList<TPrecioOrden> precios;
    if (ordenUnica) {
        double total = 0;
        for (const TRenglonOrden& r : renglones)
            total += r.Total;
        for (int i = 0; i < renglones.size(); ++i)
            if (renglones[i].IdOrden == 1) {
                precios << PrecioPrincipal(renglones[i], i, total, false, decimales);
                break;
            }
        return precios;
    }
    QList<int> ordenes;
    for (const TRenglonOrden& r : renglones)
        if (!ordenes.contains(r.NumeroOrden))
            ordenes << r.NumeroOrden;
    for (int orden : ordenes) {
        double importe = 0;
        bool minimo = false;
        int principal = -1;
        for (int i = 0; i < renglones.size(); ++i) {
            const TRenglonOrden& r = renglones[i];
            if (r.NumeroOrden != orden)
                continue;
            if (r.IdOrden == 1 && principal < 0)
                principal = i;
            if (r.Total <= 0 && r.CobroMinimo > 0) {
                importe += r.CobroMinimo;
                minimo = true;
            } else {
                importe += r.Total;
            }
        }
        if (principal >= 0)
            precios << PrecioPrincipal(renglones[principal], principal, importe, minimo, decimales);
    }
    return precios;
}

QString AvisoCobroMinimo(const TPrecioOrden& precio, bool ordenUnica)
{
    QString texto = QString::fromUtf8("Se asignará un cobro mínimo de ") +
                    FormateaNumero(gFormatoMoneda, precio.CobroMinimo);
    if (!ordenUnica)
        texto += " a la orden " + QString::number(precio.NumeroOrden);
    return texto;
}
