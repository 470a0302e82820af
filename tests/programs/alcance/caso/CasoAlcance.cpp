#include "CasoAlcance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <map>

namespace {

using TFabrica = std::function<int()>;

std::map<QString, TFabrica>& Registro()
{
    static std::map<QString, TFabrica> r;
    return r;
}

int DelRegistro()
{
    return 1;
}

// registered at load, called through the registry
[[maybe_unused]] const bool registrada = [] {
    Registro()["uno"] = &DelRegistro;
    return true;
}();

int DeTabla(int x)
{
    return x + 1;
}

struct TEntrada {
    const char* nombre;
    int (*funcion)(int);
};
const TEntrada kTabla[] = {{"mas", &DeTabla}};

int SoloLaLlamaLaMuerta()
{
    return 2;
}

} // namespace

TCasoVentana::TCasoVentana(QWidget* parent) : QWidget(parent) {}

void TCasoVentana::Conecta()
{
    auto* t = new QTimer(this);
    connect(t, &QTimer::timeout, this, &TCasoVentana::PorSenal);
    connect(t, &QTimer::timeout, this, [this] { setWindowTitle(QStringLiteral("x")); });
}

void TCasoVentana::SoloPorNombre() {}

void TCasoVentana::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
}

void TCasoVentana::PorSenal() {}

TNuncaConstruida::TNuncaConstruida() = default;

int TNuncaConstruida::Virtual()
{
    return 3;
}

void TSuelta::Usada() {}

void TSuelta::MetodoSuelto() {}

void caso::testing::SoloPruebas() {}

int NadieLaLlama()
{
    auto f = [] { return SoloLaLlamaLaMuerta(); };
    return f();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TCasoVentana v;
    v.Conecta();
    TSuelta().Usada();
    int r = Registro().at(QStringLiteral("uno"))();
    for (const TEntrada& e : kTabla)
        r += e.funcion(r);
    return r + app.exec();
}
