#include "core/util/CvnReloj.h"

#include <QThread>

#include "core/util/CvnTiposInicializa.h"

TReloj Reloj;   // estado: proceso: a seam set at start (or by tests), the same for every operation

namespace {
[[maybe_unused]] const bool kReloj = RegistraInicializaGlobales([] { Reloj = {}; });
}

QDateTime AhoraReloj()
{
    return Reloj.Ahora ? Reloj.Ahora() : QDateTime::currentDateTime();
}

QDate HoyReloj()
{
    return AhoraReloj().date();
}

QTime HoraReloj()
{
    return AhoraReloj().time();
}

void PausaReloj(int milisegundos)
{
    if (Reloj.Pausa)
        Reloj.Pausa(milisegundos);
    else
        QThread::msleep(milisegundos);
}
