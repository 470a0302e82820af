// Trial questions for the check of the questions Enter answers: lines 7, 10,
// 12, 20, 22, 24, 26, 28 and 38 are named, 30 and 32 unreadable, the rest not.
#include "core/dialogs/CvnPreguntaSN.h"

void PruebaPreguntas(const QString& codigo, const QString& textoLibre, const QString& accion)
{
    if (PreguntaSN(0, "Desea eliminar el renglon 001 ?", ui::Answer::Yes))
        Borra();
    const QString pregunta = QStringLiteral("Hay cambios sin grabar.") + QStringLiteral(" Desea salir ?");
    if (ui::Ask(pregunta, QString(), ui::Answer::Yes))
        close();
    if (consultas.Pregunta(PreguntaDepuraTodo(), ui::Answer::Yes))
        Depura();
    if (PreguntaSN(0, QStringLiteral("Desea borrar el conteo ?"), ui::Answer::No))
        Borra();
    if (PreguntaSN(0, QStringLiteral("Desea guardar los cambios antes de salir ?"), ui::Answer::Yes))
        Guarda();
    if (PreguntaSN(0, QStringLiteral("Cancelar la depuración ?"), ui::Answer::Yes))
        return;
    if (PreguntaSN(0, QStringLiteral("Desea descartar la captura ?"), ui::Answer::Yes))
        Descarta();
    if (ui::Ask(QString::fromUtf8("Anular el documento ?"), QString(), ui::Answer::Yes))
        Anula();
    if (ui::AskYesNoCancel(QStringLiteral("Desea cerrar sin grabar ?"), QString(), ui::Answer::Yes) == ui::Answer::Yes)
        close();
    if (PreguntaSN(0, QStringLiteral("Desea limpiar la pantalla ?"), ui::Answer::Yes))
        Limpia();
    if (PreguntaSN(0, QString::fromUtf8("Desea aplicar el conteo a todos los articulos del catálogo ?"), ui::Answer::Yes))
        Aplica();
    if (PreguntaSN(0, textoLibre, ui::Answer::Yes))
        return;
    if (PreguntaSN(0, QStringLiteral("Desea %1 ?").arg(accion), ui::Answer::Yes))
        return;
    if (PreguntaSN(0, "Desea descartar el renglon " + codigo + " ?", ui::Answer::No))
        Borra();
    if (PreguntaSN(0, QStringLiteral("Desea limpiar la pantalla ?"), ui::Answer::No))
        Limpia();
    if (PreguntaSN(0, QStringLiteral("Desea conservar la captura ?"), ui::Answer::No))
        Conserva();
    if (ui::Ask(QStringLiteral("Desea conservar la captura ?"), QString(), ui::Answer::Yes))
        Conserva();
}

QString PreguntaDepuraTodo()
{
    return QString::fromUtf8("Desea depurar todo el catálogo ?");
}
