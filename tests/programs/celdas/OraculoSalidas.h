#pragma once
// The walk of a window's editable cells and boxes: each takes a typed value
// and is left by Enter, Tab, a click on another control (another box, a
// memo or a grid: any control a click focuses without acting), an entry
// chosen from a list's drop-down (then Tab when the choice kept the focus
// in the list), or not at all before the window's save key; what the dialog seam showed, what the data layer was sent to write
// and what the typed grid row holds must be the same for all of them. A
// value refused as its box is left stays in the box, selected. The window
// is made anew for every try; while the walk runs nothing is written to
// the database (writes are recorded, then refused or rolled back), so every
// try starts from the same data.
//
// A catalogue form is walked on a new record and on the record shown, each
// started by its command as the user starts it (a right asked for is
// granted, as the user who sits there gives his key): a start refused is a
// failure. A box that stays disabled is named with why; one that another
// box or check box enables is tried again with that one filled first. A
// grid that opens empty is given a row the way the user gives one (the
// focus coming in by the keyboard, Insert, Down). Each box is typed "7",
// "ZZ99" and the values of its own limits: as many characters as its
// column holds, the ends of its range, a code its look-up offers.
#include <QAbstractItemView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMdiArea;
class QMenuBar;
class QWidget;
namespace ui::testing {
class Script;
}

namespace oraculo {

enum class Salida { Enter, Tab, Clic, Lista, SinSalir };
QString NombreSalida(Salida s);

// What a try left: every dialog the seam showed (kind, class, text), every
// write the data layer was sent (dates as <fecha>), and for a grid's cell
// what its row shows after it.
struct Resultado {
    QStringList dialogos;
    QStringList escrituras;
    QStringList renglon;
    bool operator==(const Resultado&) const = default;
    QString Texto() const;
};

class TRecorrido {
public:
    using Abre = std::function<QWidget*()>;
    using Cierra = std::function<void()>;
    TRecorrido();
    ~TRecorrido();
    TRecorrido(const TRecorrido&) = delete;
    TRecorrido& operator=(const TRecorrido&) = delete;

    // Every cell and box of the window `abre` makes (again for each try),
    // closed by `cierra` after each.
    void Recorre(const QString& ventana, const Abre& abre, const Cierra& cierra);
    // Every cell and box of the modal dialog `dispara` opens over the window
    // `abre` makes (both again for every try): named unreached when none comes.
    // `dispara` gives why it did nothing (a command not enabled there), or
    // an empty text when it acted.
    using Dispara = std::function<QString()>;
    // `grupo` not empty: what `dispara` does may open no dialog at all (a
    // code typed that opens none), which is then nothing to name, and a
    // dialog with the same boxes already walked in the same group is not
    // walked again. True when a dialog came. `familia` not empty: a dialog
    // with the same boxes already walked in the family is named, not walked
    // again.
    bool RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara, const Cierra& cierra,
                        const QString& grupo = {}, const QString& familia = {});
    void NoAlcanzada(const QString& que, const QString& razon);
    // What the walk's windows stand on, written for real (the walk's
    // refusal of every write is lifted while `siembra` runs).
    void Siembra(const std::function<void()>& siembra);

    // "window box value: way -> outcome, Enter -> outcome", one a line.
    const QStringList& Diferencias() const { return diferencias_; }
    // A catalogue's Nuevo or Editar that did not start, with why.
    const QStringList& Rehusadas() const { return rehusadas_; }
    // A value refused as its box was left that the box no longer holds
    // whole and selected.
    const QStringList& Vaciadas() const { return vaciadas_; }
    // What was walked, tried and could not be reached, with the reasons.
    QString Informe() const;
    int Probadas() const { return probadas_; }

    // The operation a catalogue form is walked in.
    enum class Modo { Ninguno, Nuevo, Editar };
    // Something done before a try, the way the user does it: a box filled
    // and left by Tab, a check box clicked, a row given to an empty grid.
    struct Paso {
        enum class Tipo { Teclea, Marca, Renglon } tipo = Tipo::Teclea;
        QString ruta;
        QString valor;   // Teclea: the text; Renglon: the key that gave the row ("" the focus alone)
        QString Texto() const;
    };

private:
    struct Objetivo;
    void RehusaEscrituras();
    // The targets of the window as it is now, made ready by `modo` and
    // `antes`; the boxes it shows disabled go into `apagadas` (path, name).
    QList<Objetivo> Objetivos(const QString& ventana, QWidget& forma, Modo modo, const QList<Paso>& antes,
                              QList<QPair<QString, QString>>* apagadas);
    // Why the window could not be made ready for a try; empty when it was.
    QString Prepara(QWidget& forma, Modo modo, const QList<Paso>& antes);
    void RecorreObjetivos(const QList<Objetivo>& objetivos, bool conGuardar,
                          const std::function<bool(const Objetivo&, const QString&, Salida, Resultado&, QString&)>& prueba);
    bool Prueba(const Abre& abre, const Cierra& cierra, const Objetivo& o, const QString& valor, Salida salida,
                Resultado& r, QString& razon);
    // One try on a window already up; what the dialog seam shows meanwhile
    // is read from `script`.
    bool PruebaEn(QWidget& forma, ui::testing::Script& script, const Objetivo& o, const QString& valor,
                  Salida salida, Resultado& r, QString& razon);

    QStringList diferencias_;
    QStringList rehusadas_;
    QStringList vaciadas_;
    QStringList noAlcanzadas_;
    QStringList ventanas_;
    QStringList sinGuardar_;
    QStringList sinCajas_;     // dialogs reached with nothing to type into
    QStringList recorridosEnGrupo_;
    QHash<QString, QString> recorridosEnFamilia_;   // a dialog's class and boxes: the first that opened it
    int probadas_ = 0;
    bool entrando_ = false;   // a try is putting the focus in its box
    int concedidas_ = 0;      // rights granted meanwhile
    std::function<void(const QString&)> reportePrevio_;
};

// The leaf entries of a menu bar, in order.
QList<QAction*> EntradasDeMenu(QMenuBar& barra);
// The window an entry opens in the work area (nullptr when it opens none).
QWidget* AbreDesdeMenu(QWidget& principal, QMdiArea& area, QAction& entrada);

} // namespace oraculo
