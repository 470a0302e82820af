// Kinds: must fail lines 10 ('E' no kind) and 24 ('B' no mode), find 9, 10,
// 17 (by the variable of 16), 22, 24, 32, 38, 46; take Recorrida, Ayuda and
// TCasoVentana::Comun as walked; name Olvidada, TCasoOtra::Comun (namesake of
// a class no walk makes) and TCasoDentro::Recibe as reached by none. Not compiled.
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

// Two windows' members of one name: the walk makes the first only, and
// its branch on the letter N alone is found.
void TCasoVentana::Comun()
{
    if (gModoEdicion == QLatin1Char('N'))
        Limpia();
}

void TCasoOtra::Comun()
{
    if (CampoTipoMov("tipo_movim") == QLatin1String("E"))
        Limpia();
}

// A member written inside its class, after an index in a string that a
// list would read as an open bracket: "[".
class TCasoDentro {
public:
    bool Recibe() const { return gModoEdicion == QLatin1Char('R'); }
};
