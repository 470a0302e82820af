// A unit that reads a typed number by hand once in each way:
// MuroNumeroTecleado.cmake must name every line below. Not compiled.
double Descuento(QLineEdit* caja) { return TextoANumero(caja->text()); }

double Oferta(const QString& texto) { return QuitaSeparadorMiles(texto).toDouble(); }

int Dias(QLineEdit* caja) { return caja->text().trimmed().toInt(); }

double Cantidad(QLineEdit* caja)
{
    QString t = caja->text();
    t.remove(QLatin1Char(','));
    return t.toDouble();
}

double Monto(const QString& t) { return QLocale::c().toDouble(t); }

double Toma(const QString& tomar) { return tomar.trimmed().toDouble(); }

double Peso(const char* texto) { return std::strtod(texto, nullptr); }

bool LeeNumeroPropio(const QString& texto, double& valor)
{
    bool ok = false;
    valor = texto.toDouble(&ok);
    return ok;
}
