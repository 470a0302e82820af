// Trial questions for the reading of the compiled objects: the routine
// held by a pointer (line 14), a function object (21) and a macro (27) are
// named; the call by its name (line 32) is read.
#include <QString>
#include <functional>

#include "core/dialogs/CvnPreguntaSN.h"
#include "platform/ui/Dialogs.h"

#define PREGUNTA_SALIR(texto) PreguntaSN(0, texto, ui::Answer::Yes)

bool PreguntaPorPuntero()
{
    bool (*pregunta)(quint16, const QString&, ui::Answer) = &PreguntaSN;
    return pregunta(0, QStringLiteral("Desea salir sin guardar ?"), ui::Answer::Yes);
}

bool PreguntaPorFuncion()
{
    const std::function<bool(const QString&, const QString&, ui::Answer, ui::Icon)> pregunta =
        ui::Ask;
    return pregunta(QStringLiteral("Desea descartar la captura ?"), QString(), ui::Answer::Yes, ui::Icon::Question);
}

bool PreguntaPorMacro()
{
    return PREGUNTA_SALIR(QStringLiteral("Desea salir ?"));
}

bool PreguntaLeida()
{
    return PreguntaSN(0, QStringLiteral("Desea guardar los cambios ?"), ui::Answer::Yes);
}
