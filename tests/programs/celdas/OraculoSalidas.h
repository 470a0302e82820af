#pragma once
// The walk of a window's editable cells and boxes: each takes a typed value
// and is left by Enter, Tab, a click on another control (another box, a
// memo or a grid: any control a click focuses without acting), or not at all
// before the window's save key; what the dialog seam showed and what the
// data layer was sent to write must be the same for the four. The window is
// made anew for every try; while the walk runs nothing is written to the
// database (writes are recorded, then refused or rolled back), so every try
// starts from the same data.
#include <QAbstractItemView>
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

enum class Salida { Enter, Tab, Clic, SinSalir };
QString NombreSalida(Salida s);

// What a try left: every dialog the seam showed (kind, class, text) and
// every write the data layer was sent (dates as <fecha>).
struct Resultado {
    QStringList dialogos;
    QStringList escrituras;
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
    // walked again. True when a dialog came.
    bool RecorreDialogo(const QString& nombre, const Abre& abre, const Dispara& dispara, const Cierra& cierra,
                        const QString& grupo = {});
    void NoAlcanzada(const QString& que, const QString& razon);
    // What the walk's windows stand on, written for real (the walk's
    // refusal of every write is lifted while `siembra` runs).
    void Siembra(const std::function<void()>& siembra);

    // "window box value: way -> outcome, Enter -> outcome", one a line.
    const QStringList& Diferencias() const { return diferencias_; }
    // What was walked, tried and could not be reached, with the reasons.
    QString Informe() const;
    int Probadas() const { return probadas_; }

private:
    struct Objetivo;
    void RehusaEscrituras();
    QList<Objetivo> Objetivos(const QString& ventana, QWidget& forma);
    bool Prueba(const QString& ventana, const Abre& abre, const Cierra& cierra, const Objetivo& o,
                const QString& valor, Salida salida, Resultado& r, QString& razon);
    // One try on a window already up; what the dialog seam shows meanwhile
    // is read from `script`.
    bool PruebaEn(QWidget& forma, ui::testing::Script& script, const Objetivo& o, const QString& valor,
                  Salida salida, Resultado& r, QString& razon);

    QStringList diferencias_;
    QStringList noAlcanzadas_;
    QStringList ventanas_;
    QStringList sinGuardar_;
    QStringList sinCajas_;     // dialogs reached with nothing to type into
    QStringList recorridosEnGrupo_;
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
