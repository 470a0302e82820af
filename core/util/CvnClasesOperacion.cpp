#include "core/util/CvnClasesOperacion.h"

#include "core/util/CvnTiposPerfil.h"

const QList<TClaseOperacion>& ClasesOperacion()
{
    static const QList<TClaseOperacion> clases{
        {QStringLiteral("V"), QStringLiteral("V   VENTAS")},
        {QStringLiteral("M"), QStringLiteral("M  MOVIMIENTOS")},
        {QStringLiteral("A"), QStringLiteral("A   APARTADO")},
        {QStringLiteral("S"), QStringLiteral("S  MOSTRADOR")},
        {QStringLiteral("O"), QStringLiteral("O  ORDENES"), [] { return gUsaOrdenesServicio; }},
        {QStringLiteral("F"), QStringLiteral("F   FACTURAS TICKETS")},
        {QStringLiteral("T"), QStringLiteral("T  FACTURAS COTIZACIONES")},
        {QStringLiteral("C"), QStringLiteral("C  COTIZACION")},
        {QStringLiteral("B"), QStringLiteral("B  ABONOS CLIENTES")},
        {QStringLiteral("R"), QStringLiteral("R REIMPRIME TICKET/FACTURA")},
        {QStringLiteral("J"), QStringLiteral("J   CANJE DE VENTAS"),
         [] { return gCodigoPerfilCliente == QLatin1String("002"); }},
    };
    return clases;
}

const QList<TClaseOperacion>& ClasesMovimiento()
{
    static const QList<TClaseOperacion> clases{
        {QStringLiteral("E"), QStringLiteral("E  ENTRADA")},
        {QStringLiteral("S"), QStringLiteral("S  SALIDA")},
        {QStringLiteral("N"), QStringLiteral("N  NO AFECTA")},
    };
    return clases;
}

const QList<TClaseOperacion>& ModosEdicion()
{
    static const QList<TClaseOperacion> modos{
        {QStringLiteral("N"), QStringLiteral("N  NUEVO")},
        {QStringLiteral("E"), QStringLiteral("E  EDICION")},
        {QStringLiteral("R"), QStringLiteral("R  RECEPCION O SURTIDO")},
        {QStringLiteral("B"), QStringLiteral("B  CONSULTA")},
    };
    return modos;
}
