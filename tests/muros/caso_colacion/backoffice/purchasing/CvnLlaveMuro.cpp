// A fold by hand of a code read from the database.
QString LlaveCodigo(const QString& codigo)
{
    QString r = codigo.toUpper();
    while (!r.isEmpty() && r.back().isSpace())
        r.chop(1);
    return r;
}
