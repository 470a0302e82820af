#pragma once
// Security functions (fun_funciones): description and whether a use asks
// for a password and is audited. Opened under function 208; changes need
// 209, the function of its audit rows. Functions come from the seeding:
// adding and deleting are off (buttons, menu and keys).
#include "backoffice/base/ObjCatalogo.h"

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
    bool DespuesDeIniciar(Operacion op) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
};

// Keeps the actions named off whatever the base form does with them: a
// command the form does not offer stays unusable from its button, its menu
// entry and its key.
void ApagaComandos(TFrmCatalogo& forma, const QStringList& acciones);

// A query of the form's own on connection element 0, gone with the form: a
// form made afresh after its window was closed never shares a dataset whose
// listeners still name the closed one.
data::Query* ConsultaPropia(QObject* forma, const QString& nombre);

