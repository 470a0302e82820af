#include "support/PreguntasConSi.h"

#include <QRegularExpression>
#include <optional>
#include <gtest/gtest.h>

namespace test {

namespace {

const QString kGuarda = QStringLiteral("Sí graba lo capturado; No lo deja");
const QString kSigue = QStringLiteral("Sí sigue con lo que el usuario pidió; No lo deja sin tocar nada");
const QString kMuestra = QStringLiteral("Sí solo muestra o abre otra ventana; no cambia datos");
const QString kAutoriza = QStringLiteral("Sí pide además la autorización de su derecho");

} // namespace

const QMap<QString, QString>& PreguntasConSi()
{
    // by their whole text as read, with why Yes keeps the work
    static const QMap<QString, QString> lista = {
        // the answers that save what was typed
        {"desea guardar los cambios antes de salir ?", kGuarda},
        {"desea guardar los cambios realizados antes de salir ?", kGuarda},
        {"desea guardar los cambios antes de cambiar de formato ?", kGuarda},
        {"desea guardar los cambios ?", kGuarda},
        {"desea guardar antes los cambios ?", kGuarda},
        {"se modificaron parametros. desea guardar los cambios?", kGuarda},
        // Yes stops the purge: nothing more is deleted
        {"desea cancelar la depuracion ?", "Sí detiene la depuración"},
        {"cancelar la depuracion ?", "Sí detiene la depuración"},
        // Yes takes the article's promotion, just chosen (or removed) by the
        // user, to its attribute rows and variable prices; No leaves them
        {"{quitar|asignar} promocion … a todos los atributos de este articulo ?",
         "Sí lleva a los atributos el cambio recién hecho"},
        {"{quitar|asignar} promocion … a todos los precios variables de este articulo ?",
         "Sí lleva a los precios el cambio recién hecho"},
        {"{no hay filtros definidos. desea … esta promocion{…|…}de todos los articulos que la contengan ?|desea … "
         "esta promocion{…|…}?}",
         "Sí aplica la promoción que el usuario pidió; al cancelarla, la pregunta está en No"},
        {"el precio de … esta asignado a la promocion … desea asignar esta promocion a este articulo ?",
         "Sí asigna la promoción del rango del precio recién capturado"},
        {"proveedor … no surte articulo … desea agregarlo a la lista de precios ?",
         "Sí agrega el artículo pedido a la lista; No lo omite"},
        {"desea cambiar el precio con el importe de los componentes ?", "Sí toma el precio de los componentes"},
        {"desea cambiar el precio de venta por … ?", "Sí toma el precio recién calculado"},
        {"este articulo es componente de otros. desea actualizar este precio en los componentes ?",
         "Sí lleva el precio recién capturado a los paquetes"},
        {"desea aplicar estos costos {y precios |}a los articulos ?", "Sí aplica el cambio de costos capturado"},
        {"desea aplicar el conteo solo de los articulos contados ?",
         "Sí aplica solo lo contado (nada no contado cambia) y pide el derecho 246"},
        {"desea mostrar los costos ?", kMuestra},
        {"el provedor … tiene registrado un costo mas bajo. desea ver los provedores ?", kMuestra},
        {"desea asociar la devolucion con algun movimiento de venta previo ?", kMuestra},
        {"desea elegir una forma de pago alterna ?", kMuestra},
        {"forma de pago alterna … no permitida. desea elegir otra ?", kMuestra},
        {"… desea modificar datos del cliente ?", kMuestra},
        // an order saved, received or exported as the user just asked
        {"desea exportar de nuevo el pedido … ?", "Sí escribe otra vez el archivo del pedido; no cambia datos"},
        {"ajustar{ existencias |}{y|}{ costo promedio |}del pedido … del … al … ?", kAutoriza},
        {"desea {recibir|surtir} este pedido actualizando el inventario ?",
         "Sí recibe o surte lo capturado, la tarea de la tecla que el usuario oprimió"},
        {"hay … en este pedido. desea {recibir|surtir} asi ?",
         "Sí recibe o surte lo capturado, la tarea de la tecla que el usuario oprimió"},
        {"desea generar un nuevo pedido por el faltante ?", "Sí crea un pedido más; nada se pierde"},
        {"serie … ya existente para articulo … desea asignarla de nuevo ?", "Sí asigna la serie tecleada"},
        {"numero de orden alterno … ya utilizado. desea asignarlo de nuevo ?", "Sí asigna el número tecleado"},
        {"desea iniciar el respaldo de la base de datos …", "Sí respalda; nada se borra"},
        // the till and its cuts
        {"terminar … ?", "Sí conserva la venta de mostrador terminada, para cobrarla"},
        {"venta de mostrador ya {cobrada|cancelada}. recuperarla de nuevo ?", kAutoriza},
        {"facturar de nuevo la cotizacion … ?", "Sí factura otra vez; la factura anterior queda"},
        {"facturar de nuevo el movimiento … ?", "Sí factura otra vez; la factura anterior queda"},
        {"aun hay ventas de mostrador por cobrar el … desea continuar ?",
         "las ventas pendientes quedan para cobrarse; Sí sigue al corte"},
        {"se dejaron ventas pendientes por cobrar en este corte. desea continuar ?",
         "las ventas pendientes quedan para cobrarse; Sí sigue al corte"},
        {"desea seguir vendiendo con el corte del …", "Sí sigue vendiendo; nada se cierra"},
        {"venta en proceso. desea continuar", kAutoriza},
        {"corte en proceso. desea continuar", kAutoriza},
        {"estan los datos correctos ?", "Sí graba el corte con los datos que el usuario revisó"},
        {"desea retirar el fondo de inicio de … ?", "Sí registra el retiro que el usuario pidió"},
        {"desea obtener la poliza con cortes pendientes de obtener ?", "Sí genera la póliza; nada se borra"},
        // both answers leave; Yes makes the account's total the partials' sum
        {"hay diferencia de … entre el total cuenta y subcuenta. desea ajustar el total de la cuenta al salir ?",
         "las dos respuestas salen; Sí ajusta"},
    };
    return lista;
}

QString NormalizaPregunta(const QString& s)
{
    QString r;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r;
}

namespace {

// A listed text as a pattern: "…" any words, {a|b} either side.
QString Patron(const QString& listada)
{
    QString r;
    for (int i = 0; i < listada.size(); ++i) {
        const QChar c = listada[i];
        // a part chosen at run time may be empty, and the shown text's
        // blanks are taken as one
        if (c == ' ' && i + 1 < listada.size() && listada[i + 1] == QChar(0x2026)) {
            r += QStringLiteral("(?: .*)?");
            ++i;
        } else if (c == QChar(0x2026))
            r += QStringLiteral(".*");
        else if (c == '{')
            r += QStringLiteral("(?:");
        else if (c == '}')
            r += QLatin1Char(')');
        else if (c == '|')
            r += QLatin1Char('|');
        else
            r += QRegularExpression::escape(QString(c));
    }
    return r;
}

} // namespace

bool PreguntaConSiRevisada(const QString& texto)
{
    static const QList<QRegularExpression> patrones = [] {
        QList<QRegularExpression> r;
        for (auto k = PreguntasConSi().keyBegin(); k != PreguntasConSi().keyEnd(); ++k)
            r << QRegularExpression(QRegularExpression::anchoredPattern(Patron(*k)),
                                    QRegularExpression::DotMatchesEverythingOption);
        return r;
    }();
    const QString t = NormalizaPregunta(texto).simplified();
    for (const QRegularExpression& p : patrones)
        if (p.match(t).hasMatch())
            return true;
    return false;
}

std::optional<ui::Answer> RespuestaQuePierde(const QString& texto)
{
    // the question itself: the last sentence that asks
    QString pregunta;
    for (const QString& frase : NormalizaPregunta(texto).split(QRegularExpression(QStringLiteral("[.\n]"))))
        if (frase.contains(QLatin1Char('?')) || pregunta.isEmpty())
            pregunta = frase.simplified();
    static const QRegularExpression conservar(
        QStringLiteral("(?:^|[^a-z])(?:(sin|no) )?(?:guardar|grabar|conservar|salvar)(?:l[oa]s?)?(?![a-z])"));
    bool conserva = false, deja = false;
    for (auto m = conservar.globalMatch(pregunta); m.hasNext();)
        (m.next().captured(1).isEmpty() ? conserva : deja) = true;
    if (conserva)
        return ui::Answer::No;
    if (deja)
        return ui::Answer::Yes;
    return std::nullopt;
}

void RevisaPreguntaMostrada(const ui::testing::Record& r, QDialog* dialogo)
{
    std::optional<ui::Answer> enter;
    if (r.kind == ui::testing::Kind::Ask)
        enter = r.defaultAnswer;
    else if (dialogo) {
        const QString boton = NormalizaPregunta(ui::testing::EnterButtonText(*dialogo));
        if (boton == QLatin1String("si"))
            enter = ui::Answer::Yes;
        else if (boton == QLatin1String("no"))
            enter = ui::Answer::No;
    }
    if (!enter)
        return;
    // by its own words: the answer that leaves the capture behind is never
    // Enter's, whatever the list says; a question that asks to keep it
    // keeps it at Yes without being listed
    QStringList partes{r.text};
    if (r.kind == ui::testing::Kind::Modal)
        partes << r.text.split(QLatin1Char('\n'));
    for (const QString& parte : partes) {
        const std::optional<ui::Answer> pierde = RespuestaQuePierde(parte);
        if (!pierde)
            continue;
        if (*pierde == *enter)
            ADD_FAILURE() << "Pregunta que Enter contesta " << (*enter == ui::Answer::Yes ? "Sí" : "No")
                          << ", la respuesta que deja lo capturado: " << r.text.toStdString();
        return;
    }
    if (*enter != ui::Answer::Yes)
        return;
    // the whole text (a question over two lines), or one line of a window
    if (PreguntaConSiRevisada(r.text))
        return;
    for (const QString& linea : r.text.split(QLatin1Char('\n')))
        if (PreguntaConSiRevisada(linea))
            return;
    ADD_FAILURE() << "Pregunta que Enter contesta Sí sin su razón en support/PreguntasConSi.cpp: "
                  << r.text.toStdString();
}

} // namespace test
