// The old system's order file: its order column is not a typed number, and
// the wall lets it drop its separators. Not compiled.
int Pedido(const QString& linea) { return QuitaSeparadorMiles(linea.mid(0, 7)).toInt(); }
