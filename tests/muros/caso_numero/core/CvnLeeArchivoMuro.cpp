// No window: a file's reader converts its fields, and the window rule lets
// it be. Not compiled.
int Columna(const QString& linea) { return linea.mid(0, 5).trimmed().toInt(); }
