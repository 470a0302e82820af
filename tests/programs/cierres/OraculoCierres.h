#pragma once
// The walk of a window's ways out. Into each data box and grid cell of a
// window (a grid's new row too), found by walking its widgets, a value is
// typed and left where it is; then the window is left by one way: Esc, its
// own exit command, its save key, Ctrl+F4, its frame's close, its own
// close, Alt+F4, the program's exit, the program's sign-out. Every way must
// end as the window's own save-or-discard question does: what was typed is
// still in the window (it refused to go, or told why it refused the text),
// or the user was asked and the answer he gave dropped it while the other
// answer keeps it. While the walk runs the database takes no write (each
// is recorded, then refused or rolled back), so every save fails: a way
// that loses what was typed without asking, or past a save that failed,
// is named; so is a question both of whose answers lose it, or whose Enter
// is the one that does. What a window keeps nowhere (a search box, a
// report's range) is no data: the window's own save is tried with it, and
// only a text that save writes, or a box or cell of a data set written to
// a table, counts.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QMdiArea;
class QWidget;

namespace cierres {

struct Paso;

enum class Via { Esc, TeclaSalir, Guarda, CtrlF4, CierraMarco, CierraVentana, AltF4, SalePrograma, Desasigna };
QString NombreVia(Via v);

// What the windows of one program stand on: its main window (its work area
// holds them; none for the dialogs a command opens), its own exit and its
// sign-out (empty: it has none).
struct Programa {
    QString nombre;
    std::function<QWidget*()> principal;
    std::function<void()> desasigna;
};

class TRecorridoCierres {
public:
    using Abre = std::function<QWidget*()>;
    using Cierra = std::function<void()>;
    // Why a command did nothing (not enabled there), empty when it acted.
    using Dispara = std::function<QString()>;

    TRecorridoCierres();
    ~TRecorridoCierres();
    TRecorridoCierres(const TRecorridoCierres&) = delete;
    TRecorridoCierres& operator=(const TRecorridoCierres&) = delete;

    // The window `abre` makes (made anew for every try, `cierra` after it).
    void Recorre(const QString& ventana, const Programa& programa, const Abre& abre, const Cierra& cierra);
    // The modal dialog `dispara` opens over what `abre` made, walked from
    // inside while it is up (both made again for every try).
    void RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara, const Cierra& cierra);
    // The windows and dialogs the commands of the window `abre` makes open
    // (each command with a key or a button, as the window opens and then
    // with the keys in each of its grids), each walked as above; `hondo`
    // levels of commands of those in turn.
    void RecorreComandos(const QString& ventana, const Programa& programa, const Abre& abre, const Cierra& cierra,
                         int hondo = 1);

    void NoAlcanzada(const QString& que, const QString& razon);
    // A window of that class was walked already (as a command opened it).
    bool Recorrida(const QString& clase) const;
    // What the walk's windows stand on, written for real.
    void Siembra(const std::function<void()>& siembra);

    // "window box value: way -> what happened", one a line.
    const QStringList& Fallas() const { return fallas_; }
    // What was walked and tried, what is no data, what could not be
    // reached and what the program cannot do, each with why.
    QString Informe() const;
    int Probadas() const { return probadas_; }

    struct Objetivo;
    struct Intento;

private:
    void RehusaEscrituras();
    // The boxes and grids that take typing as the window opens; those that
    // do not go to `apagadas` with why (named at once without it).
    QList<Objetivo> Objetivos(const QString& ventana, QWidget& forma, QList<Objetivo>* apagadas = nullptr);
    // Runs a step on the window made anew (and goes, its own close unused).
    using EnVentana = std::function<void(const std::function<void(QWidget&)>&)>;
    // The other boxes filled one by one in the order of the keys (a check
    // box clicked) on a window made anew: each box of `apagadas` that comes
    // on joins `objetivos` with those steps done first before its tries; one
    // that never does is named with why. `llenado`: every step done.
    void Reintenta(const QList<Objetivo>& apagadas, QList<Objetivo>& objetivos, const EnVentana& enVentana,
                   QList<Paso>& llenado);
    // One try on a window already up: `objetivo` typed into, left by `via`.
    bool Prueba(QWidget& forma, const Programa* programa, const Objetivo& o, Via via, Intento& r);
    void RecorreObjetivos(const QString& ventana, const QList<Objetivo>& objetivos, const QList<Via>& vias,
                          const std::function<bool(const Objetivo&, Via, bool si, Intento&)>& intenta,
                          const std::function<std::optional<bool>(const Objetivo&, QString&)>& esDato);

    QStringList fallas_;
    QStringList noAlcanzadas_;
    QStringList omitidas_;
    QStringList noSonDatos_;
    QStringList ventanas_;
    QStringList recorridas_;   // windows a command opened, walked once
    int probadas_ = 0;
    std::function<void(const QString&)> reportePrevio_;
};

// What a try left open goes, answering No to its questions; what pending
// records it held are dropped first, and a window that still refuses to go
// is deleted.
void CierraSinPreguntar(QWidget* ventana);
void CierraSinPreguntar(QMdiArea& area);

} // namespace cierres
