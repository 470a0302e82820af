#pragma once
// Folio series (folios) and return reasons (motivos_devolucion). Series are
// created by the programs: here they are read and corrected, never added or
// deleted (buttons, menu and keys off). Folios: functions 210 / 211; return
// reasons: 230 / 231.
#include "backoffice/base/ObjCatalogo.h"

class QLineEdit;

class TfrmCatFolio : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatFolio(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QLineEdit* edtCaja = nullptr;
    QLineEdit* edtFolio = nullptr;
    QLineEdit* edtFolioLimite = nullptr;
    Rango rango;

protected:
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
};

class TfrmCatMotivoDevolucion : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatMotivoDevolucion(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    Rango rango;

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
};
