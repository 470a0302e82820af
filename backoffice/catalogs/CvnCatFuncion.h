#pragma once
// Security functions (fun_funciones): description and whether a use asks
// for a password and is audited. Opened under function 208; changes need
// 209, the function of its audit rows. Functions come from the seeding:
// adding and deleting are off (buttons, menu and keys).
#include "backoffice/shell/ObjCatalogo.h"

class QCheckBox;
class QLineEdit;

class TfrmCatFuncion : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatFuncion(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QCheckBox* chkConClave = nullptr;
    QCheckBox* chkRegistraAuditoria = nullptr;

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;
    QString TextoAuditoriaRegistro() const override;
};

// Keeps the actions named off whatever the base form does with them: a
// command the form does not offer stays unusable from its button, its menu
// entry and its key.
void ApagaComandos(TFrmCatalogo& forma, const QStringList& acciones);

// A query of the form's own on connection element 0, gone with the form: a
// form made afresh after its window was closed never shares a dataset whose
// listeners still name the closed one.
data::Query* ConsultaPropia(QObject* forma, const QString& nombre);

// One column of a simple list report: title, field, position and width.
struct ColumnaReporte {
    QString titulo;
    QString campo;
    double left = 0, width = 0;
    bool numero = false;
};
// The column header band (altoTitulos high) and the detail band of a list
// report.
void AgregaColumnasReporte(report::Report& reporte, const QList<ColumnaReporte>& columnas,
                           double altoTitulos = 20);
// The page footer legend that explains a report's short column headings.
void AgregaLeyendaReporte(report::Report& reporte, const QStringList& leyenda);
