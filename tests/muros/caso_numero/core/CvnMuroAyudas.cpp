// Helpers in a unit that names no widget, each converting the text it is
// given in another way, one that hands it on, and one that converts none.
// Not compiled.
double Convierte(const QString& t) { return t.toDouble(); }

template <typename T>
T LeeComo(const QString& t)
{
    return QVariant(t).value<T>();
}

template <typename T>
T Moldea(const QString& t)
{
    return qvariant_cast<T>(QVariant(t));
}

double LeeFlujo(QString t)
{
    QTextStream s(&t);
    double d = 0;
    s >> d;
    return d;
}

int LeeEnteroFlujo(const QString& texto)
{
    QString limpio = texto.trimmed();
    int n = 0;
    QTextStream(&limpio) >> n;
    return n;
}

double Pasa(const QString& t) { return Convierte(t); }

QString Limpia(const QString& t) { return t.trimmed(); }
