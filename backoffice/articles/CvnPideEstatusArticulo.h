#pragma once
// "Cambio Estatus Articulo": active or inactive.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TfrmEstatusArticulo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEstatusArticulo(QWidget* owner = nullptr);

    QGroupBox* rdgEstatus;
    QRadioButton *rbActivo, *rbInactivo;
    // 'S' or 'N'
    QString Estatus() const;
    void FijaEstatus(const QString& activo);
};
