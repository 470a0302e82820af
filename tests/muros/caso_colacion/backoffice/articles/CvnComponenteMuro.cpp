// Two codes compared without regard to case: the server may keep them apart.
bool EsElMismo(const QString& componente, const QString& articulo)
{
    if (componente.compare(articulo, Qt::CaseInsensitive) == 0)
        return true;
    return false;
}
