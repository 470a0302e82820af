// A dialog that hands what is typed to helpers defined elsewhere, and reads
// numbers by its templates and streams: MuroNumeroTecleado.cmake must name
// lines 7, 8 and 12 to 20 (the last hands its text to no converter).
// Not compiled.
#include <QDialog>

template <typename T> T Valor(const QString& t) { return QVariant(t).value<T>(); }
template <typename T> T Molde(const QVariant& v) { return qvariant_cast<T>(v); }

void TFrmMuroSigue::Lee(QLineEdit* edt, QComboBox* cmb, QString texto)
{
    d = Convierte(edt->text());
    n = LeeComo<int>(edt->text().trimmed());
    d = Moldea<double>(cmb->currentText());
    const QString t = edt->text();
    d = LeeFlujo(t);
    n = LeeEnteroFlujo(t);
    d = Pasa(t);
    QTextStream s(&texto); s >> d;
    QTextStream(&texto) >> n;
    e = Limpia(edt->text());
}
