#pragma once
// The two lists that steer the exchange: the article categories imports and
// exports leave alone (general rows of importacion_excepciones) and the
// users that the head-office exchange sends (concentrador_modificados rows
// of "usua"). Rows are written as they are left.
#include <QDialog>
#include <memory>

class QLabel;
class QTabWidget;
class TRejillaDetalle;

namespace data {
class DataSet;
class Query;
}

class TfrmExcepcionesImportaExporta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcepcionesImportaExporta(QWidget* owner = nullptr);
    ~TfrmExcepcionesImportaExporta() override;

    QTabWidget* PageControl1;
    TRejillaDetalle* dbgExcepciones;
    TRejillaDetalle* dbgUsuarios;
    QLabel* StBarCat;
    std::unique_ptr<data::Query> QryExcepciones, qryUsuarios;

    bool AbreConsultas();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ValidaExcepcion(data::DataSet& d, QString& mensaje, int& columna);
    bool ValidaUsuario(data::DataSet& d, QString& mensaje, int& columna);
};

// Opens the window modally when the current user holds right 269.
void MuestraExcepciones();
