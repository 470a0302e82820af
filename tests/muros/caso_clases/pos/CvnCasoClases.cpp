// Branches on kinds: OraculoClases.cmake must fail lines 10 ('E' is no
// kind of operation) and 24 ('B' is no mode), find the branches of lines
// 9, 10, 17, 22 and 24 (17 through the variable of line 16), take Recorrida
// and Ayuda as walked and name Olvidada as reached by no walk. Not compiled.
#include "pos/CvnCasoClases.h"

double Recorrida(double precio)
{
    const bool factura = TipoMov("tipo_de_operacion") == QLatin1String("T");
    const bool esE = TipoLetra("tipo_de_operacion") == 'E';
    return Ayuda(factura, esE, precio);
}

double Ayuda(bool factura, bool esE, double precio)
{
    const QString k = CampoTipoMov("tipo_movim");
    return k == "S" && !factura ? precio : -precio;
}

void Olvidada()
{
    if (gModoEdicion == QLatin1Char('R'))
        return;
    if (gModoEdicion != QLatin1Char('B'))
        Otra();
}
