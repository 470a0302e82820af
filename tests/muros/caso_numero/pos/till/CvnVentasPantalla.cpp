// A permitted conversion in a window (a field of the sale's line): the wall
// lets it be. Not compiled.
class TLineaVenta : public QWidget {};
int Componente(const Valor& valor) { return valor("Id_componente").toInt(); }
