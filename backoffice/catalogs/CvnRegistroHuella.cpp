#include "backoffice/catalogs/CvnRegistroHuella.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

QByteArray gPlantillaHuella;   // estado: proceso: the fingerprint just read; each enrolment sets it
int gLongitudHuella = 0;   // estado: proceso: the fingerprint just read; each enrolment sets it
bool gHuellaRegistrada = false;   // estado: proceso: the fingerprint just read; each enrolment sets it

namespace {
class SinLector : public IRegistradorHuella {
public:
    bool Disponible() const override { return false; }
    bool Inicia(const EventosHuella&) override { return false; }
    void Detiene() override {}
};

std::function<std::unique_ptr<IRegistradorHuella>()>& Fabrica()
{
    // estado: proceso: a seam set at start (or by tests), the same for every operation
    static std::function<std::unique_ptr<IRegistradorHuella>()> fabrica;
    return fabrica;
}
} // namespace

std::unique_ptr<IRegistradorHuella> CreaRegistradorHuella()
{
    if (Fabrica())
        return Fabrica()();
    return std::make_unique<SinLector>();
}

void FijaFabricaRegistradorHuella(std::function<std::unique_ptr<IRegistradorHuella>()> fabrica)
{
    Fabrica() = std::move(fabrica);
}

bool RegistradorHuellaDisponible() { return CreaRegistradorHuella()->Disponible(); }

TfrmRegister::TfrmRegister(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmRegister");
    setWindowTitle(QStringLiteral("Registro de Huella Dígital"));
    setModal(false);
    auto* g = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        Imagen[i] = new QLabel(this);
        Imagen[i]->setObjectName("Imagen" + QString::number(i + 1));
        Imagen[i]->setFixedSize(100, 120);
        Imagen[i]->setFrameShape(QFrame::Box);
        g->addWidget(Imagen[i], 0, i);
    }
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName("lblMensaje");
    g->addWidget(lblMensaje, 1, 0, 1, 4);
    btnReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    btnReintentar->setObjectName("btnReintentar");
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName("btnSalir");
    g->addWidget(btnReintentar, 2, 2);
    g->addWidget(btnSalir, 2, 3);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::close);
    connect(btnReintentar, &QPushButton::clicked, this, [this] { RegistraHuella(usuario_); });
}

TfrmRegister::~TfrmRegister()
{
    if (lector_)
        lector_->Detiene();
}

bool TfrmRegister::RegistraHuella(const QString& usuario)
{
    usuario_ = usuario;
    gHuellaRegistrada = false;
    show();
    btnReintentar->hide();
    for (QLabel* l : Imagen)
        l->clear();
    muestras_ = 0;
    if (lector_)
        lector_->Detiene();
    lector_ = CreaRegistradorHuella();
    if (!lector_->Disponible()) {
        lblMensaje->setText(QStringLiteral("No hay lector de huella disponible"));
        return false;
    }
    lblMensaje->setText(QStringLiteral("Coloque dedo para Registro 1 de 4"));
    registrando_ = true;
    EventosHuella e;
    e.MuestraLista = [this](const QImage& imagen) {
        if (muestras_ >= 4)
            return;
        const int n = muestras_ + 1;
        Imagen[n - 1]->setPixmap(QPixmap::fromImage(imagen).scaled(Imagen[n - 1]->size()));
        lblMensaje->setText("Imagen #" + QString::number(n));
        ++muestras_;
        if (muestras_ < 4)
            lblMensaje->setText("Coloque dedo para Registro " + QString::number(muestras_ + 1) + " de 4");
    };
    e.Calidad = [this](int calidad) {
        if (calidad == 0)
            return;
        lblMensaje->setText(QStringLiteral("Calidad de Imagen deficiente"));
        if (muestras_ > 0)
            --muestras_;
    };
    e.Terminado = [this](const QByteArray& plantilla) {
        lblMensaje->setText(QStringLiteral("Registro de Huella Terminado"));
        // a template beyond the column's size is not a template of ours
        if (plantilla.isEmpty() || plantilla.size() > kMaximoPlantillaHuella) {
            lblMensaje->setText(QStringLiteral("Error en Registro de Huella"));
            btnReintentar->show();
            registrando_ = false;
            return;
        }
        gPlantillaHuella = plantilla;
        gLongitudHuella = int(plantilla.size());
        gHuellaRegistrada = true;
        registrando_ = false;
    };
    e.Error = [this] {
        lblMensaje->setText(QStringLiteral("Error en Registro de Huella"));
        btnReintentar->show();
    };
    e.Conexion = [this](bool conectado) {
        if (!conectado) {
            lblMensaje->setText(QStringLiteral("Sensor Desconectado"));
            return;
        }
        lblMensaje->setText(QStringLiteral("Sensor Conectado"));
        QTimer::singleShot(1000, this, [this] {
            if (registrando_)
                lblMensaje->setText(QStringLiteral("Continua Modo de Registro"));
        });
    };
    if (!lector_->Inicia(e)) {
        lblMensaje->setText(QStringLiteral("Error en Registro de Huella"));
        btnReintentar->show();
        registrando_ = false;
    }
    return gHuellaRegistrada;
}

// Salir, the close box and Esc all end here: the reader stops with the window.
void TfrmRegister::done(int resultado)
{
    if (lector_)
        lector_->Detiene();
    registrando_ = false;
    QDialog::done(resultado);
}
