// A look-up told to ignore case, a fixed word and a column's name.
void Busca(data::DataSet& d, const QString& t, const QString& campo, const QString& otro)
{
    data::LocateOptions opciones;
    opciones.caseInsensitive = true;
    if (t.compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0)
        return;
    // mayúsculas: nombre de columna
    if (campo.compare(otro, Qt::CaseInsensitive) == 0)
        return;
}
