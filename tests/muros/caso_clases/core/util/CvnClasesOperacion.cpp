// The trial's registry: two kinds of operation, two of movement, two modes.
// Not compiled.
const QList<TClaseOperacion>& ClasesOperacion()
{
    static const QList<TClaseOperacion> clases{
        {QStringLiteral("V"), QStringLiteral("V   VENTAS")},
        {QStringLiteral("T"), QStringLiteral("T  FACTURAS"), [] { return gUsa; }},
    };
    return clases;
}

const QList<TClaseOperacion>& ClasesMovimiento()
{
    static const QList<TClaseOperacion> clases{
        {QStringLiteral("E"), QStringLiteral("E  ENTRADA")},
        {QStringLiteral("S"), QStringLiteral("S  SALIDA")},
    };
    return clases;
}

const QList<TClaseOperacion>& ModosEdicion()
{
    static const QList<TClaseOperacion> modos{
        {QStringLiteral("R"), QStringLiteral("R  RECEPCION")},
        {QStringLiteral("N"), QStringLiteral("N  NUEVO")},
    };
    return modos;
}
