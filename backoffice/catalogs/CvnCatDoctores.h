#pragma once
// Doctors catalogue: table doctores, the doctors who sign the prescriptions
// of controlled medicines. Opened under function 266; changes need 267,
// which is also the function of its audit rows. A saved doctor is marked
// for the next export (modificado 'S').
#include "backoffice/base/ObjCatalogo.h"

class QLineEdit;

class TfrmCatDoctores : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatDoctores(QWidget* parent = nullptr);

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeNombre = nullptr;
    QLineEdit* dbeUniversidad = nullptr;
    QLineEdit* dbeCalle = nullptr;
    QLineEdit* dbeColonia = nullptr;
    QLineEdit* dbeDelegacion = nullptr;
    QLineEdit* dbeCiudad = nullptr;
    QLineEdit* dbeCodPostal = nullptr;
    QLineEdit* dbeTelefonos = nullptr;
    Rango rango;

    // The range lists: licence and name of every doctor.
    void LlenaRangoDoctores();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void SolicitaReporte() override;

private:
    void ConsultaDoctores();
};
