void Usados(QSet<QString>& usados, data::Query& q)
{
    usados.insert(q.Fields(0).AsString().trimmed().toUpper());
    // a table's name is no text of a column
    permitidas.contains(tabla.trimmed().toUpper());   // mayúsculas: nombre de tabla
}
