#pragma once
// Trial program of the reach oracle: each way a function is reached, and a
// few functions that nothing reaches.
#include <QObject>
#include <QWidget>

class TCasoVentana : public QWidget {
    Q_OBJECT
public:
    explicit TCasoVentana(QWidget* parent = nullptr);
    void Conecta();
public slots:
    void SoloPorNombre();
protected:
    void keyPressEvent(QKeyEvent* e) override;
private:
    void PorSenal();
};

class TNuncaConstruida : public QObject {
    Q_OBJECT
public:
    TNuncaConstruida();
    virtual int Virtual();
};

class TSuelta {
public:
    void Usada();
    void MetodoSuelto();
};

namespace caso::testing {
void SoloPruebas();
}
