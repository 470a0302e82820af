#pragma once
// Long work: the hourglass while it runs, and the command time-out raised
// to 1200 seconds, each put back when the scope ends (also on early return).
#include <QCoreApplication>
#include <QGuiApplication>

#include "core/util/CvnTiposBaseDatos.h"

class TCursorEspera {
public:
    // No cursor exists in a program without a GUI (services, some tests).
    TCursorEspera() : activo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (activo_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TCursorEspera()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    bool activo_;
};

class TTiempoEsperaLargo {
public:
    TTiempoEsperaLargo() : anterior_(gTiempoEsperaComando) { gTiempoEsperaComando = 1200; }
    ~TTiempoEsperaLargo() { gTiempoEsperaComando = anterior_; }
    TTiempoEsperaLargo(const TTiempoEsperaLargo&) = delete;
    TTiempoEsperaLargo& operator=(const TTiempoEsperaLargo&) = delete;

private:
    int anterior_;
};
