// A grid cell and a box written in capitals by hand.
void Escribe(QAbstractItemModel* m, const QModelIndex& i, QLineEdit* caja)
{
    m->setData(i, caja->text().toUpper());
    const QString clave = caja->text().trimmed().toUpper();
    caja->setText(clave.toUpper());   // mayúsculas: ya escrita con la regla
}
