#pragma once
// User groups (fun_grupos): key, name and level "0" to "9", with the rights
// of the group. Opened under function 238; changes need 239, the function of
// its audit rows. A user sees and edits only groups whose level is not above
// his own, and gives no group a level above his own.
#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TfrmAsignaFunciones;

class TfrmCatGrupo : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatGrupo(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QComboBox* cmbNivel = nullptr;
    QPushButton* BtnFunEjecuta = nullptr;
    QPushButton* BtnFunOtorga = nullptr;
    TfrmAsignaFunciones* Derechos = nullptr;
    Rango rango;

    // Opens the rights dialog of the group shown, of either kind.
    void AbreDerechos(bool ejecuta);
    // Lists the groups of the current user's level (on showing, and when
    // the current user changed while the form was open).
    void AplicaNivel();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    void showEvent(QShowEvent* event) override;

private:
    static QString ConsultaDelNivel();
};

// The level of the current user: "9" for the supervisor, else his group's.
QString NivelUsuarioActual();
