// Trial questions for the check of the questions that lose work: lines 7,
// 10, 12 and 20 are named, the others are not.
#include "core/dialogs/CvnPreguntaSN.h"

void PruebaPreguntas(const QString& codigo, const QString& textoLibre)
{
    if (PreguntaSN(0, "Desea eliminar el renglon " + codigo + " ?"))
        Borra();
    const QString pregunta = QStringLiteral("Hay cambios sin grabar.") + QStringLiteral(" Desea salir ?");
    if (ui::Ask(pregunta))
        close();
    if (consultas.Pregunta(PreguntaDepuraTodo(), ui::Answer::Yes))
        Depura();
    if (PreguntaSN(0, QStringLiteral("Desea borrar el conteo ?"), ui::Answer::No))
        Borra();
    if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios antes de salir ?")))
        Guarda();
    if (PreguntaSN(0, QStringLiteral("Cancelar la depuración ?")))
        return;
    if (PreguntaSN(0, textoLibre))
        return;
}

QString PreguntaDepuraTodo()
{
    return QString::fromUtf8("Desea depurar todo el catálogo ?");
}
