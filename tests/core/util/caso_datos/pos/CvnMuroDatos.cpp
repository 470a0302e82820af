// A unit that breaks each data rule once: MuroReglasDatos.cmake must name
// every line below. Not compiled.
QDate Hoy() { return QDate::currentDate(); }

QString Texto(const QString& t)
{
    return data::Quote(t.trimmed());
}

double Moneda(double v) { return std::round(v * 10000) / 10000; }

double Centavos(qint64 m)
{
    qint64 centavos = m / 100;
    const qint64 resto = m % 100;
    if (resto > 50 || (resto == 50 && centavos % 2 != 0))
        ++centavos;
    return double(centavos) / 100;
}

QString Orden(data::Kind k) { return k == data::Kind::MySql ? " limit 1" : ""; }
