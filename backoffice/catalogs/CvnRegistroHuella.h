#pragma once
// Fingerprint enrolment: a reader behind an interface that takes four
// samples and yields a template of at most 2048 bytes, and the dialog that
// shows the enrolment beside the user form. This system has no reader: the
// default enroller reports that none is available. Tests put a fake in.
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include "platform/sys/ParaPruebas.h"

class QLabel;
class QPushButton;

// What an enrolment reports, as the reader's events come.
struct EventosHuella {
    std::function<void(const QImage& muestra)> MuestraLista;
    std::function<void(int calidad)> Calidad;              // 0: good
    std::function<void(const QByteArray& plantilla)> Terminado;
    std::function<void()> Error;
    std::function<void(bool conectado)> Conexion;
};

class IRegistradorHuella {
public:
    virtual ~IRegistradorHuella() = default;
    virtual bool Disponible() const = 0;
    // Starts taking samples; the events may come before it returns.
    virtual bool Inicia(const EventosHuella& eventos) = 0;
    virtual void Detiene() = 0;
};

inline constexpr int kMaximoPlantillaHuella = 2048;

// The enroller of this system (none: not available), or the one a test gave.
std::unique_ptr<IRegistradorHuella> CreaRegistradorHuella();
CVN_PARA_PRUEBAS void FijaFabricaRegistradorHuella(std::function<std::unique_ptr<IRegistradorHuella>()> fabrica);
bool RegistradorHuellaDisponible();

// The template of the current enrolment (shared with the user form).
extern QByteArray gPlantillaHuella;
extern int gLongitudHuella;
extern bool gHuellaRegistrada;

class TfrmRegister : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegister(QWidget* parent = nullptr);
    ~TfrmRegister() override;

    QLabel* Imagen[4] = {};
    QLabel* lblMensaje = nullptr;
    QPushButton* btnSalir = nullptr;
    QPushButton* btnReintentar = nullptr;

    // Starts an enrolment for the user (the dialog stays open, not modal);
    // whether a template was already captured when the start returned.
    bool RegistraHuella(const QString& usuario);
    int Muestras() const { return muestras_; }

protected:
    void done(int resultado) override;

private:
    std::unique_ptr<IRegistradorHuella> lector_;
    QString usuario_;
    int muestras_ = 0;
    bool registrando_ = false;
};
