// A dialog that carries what is typed in a structure and in a signal of
// its own. Not compiled.
#include <QDialog>
struct TDatosMuro {
    QString importe, nombre, cantidad;
};
class TFrmMuroEstructura : public QDialog {
    Q_OBJECT
signals:
    void CantidadTecleada(const QString& texto);
    void NombreTecleado(const QString& texto);
};
