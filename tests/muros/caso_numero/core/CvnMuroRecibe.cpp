// What receives the typed text from the dialog of CvnMuroEstructura, in a
// unit that names no widget. Not compiled.
double Registra(const TDatosMuro& datos) { return datos.importe.toDouble(); }
QString Anota(const TDatosMuro& datos) { return datos.nombre.trimmed(); }
int Cuenta(const QString& c) { return c.toInt(); }
void TMuroReceptor::Toma(const QString& t) { valor = t.toDouble(); }
int Pasa(const TDatosMuro& x) { return Registra(x) + Cantidad(x); }
int Cantidad(const TDatosMuro& y) { return y.cantidad.toInt(); }
void Ajusta(const QString& t) { double v = 0; QTextStream(&t) >> v; }
void TMuroOtro::Conecta(TMuroEmisor* f) { connect(f, &TMuroEmisor::NombreTecleado, this, [](const QString& n) { return n.trimmed(); }); }
